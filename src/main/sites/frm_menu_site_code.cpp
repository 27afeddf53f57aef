/*
 * Sets up the shared sorted list view for the account codes of one site and adds two entry boxes
 * beside its code box. Typing a code fills both boxes, the view gets their texts through
 * more_fields, and after_take empties them and reports a refusal by the editor.
 */
#include "main/sites/frm_menu_site_code.h"

#include <QLineEdit>
#include <QTableView>

#include "main/sites/frm_site_kit.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

SortedListLook Site_Code_Look(int site, const std::string& back_colour) {
  SortedListLook look;
  look.title = QStringLiteral(" Multi Account Code ... - [ %1 ]").arg(site);
  look.columns = {QStringLiteral("Code"), QStringLiteral("++ Ext."), QStringLiteral("++ Trk.")};
  look.cells_of = [](const std::string& line) { return Site_Code_Cells(line); };
  look.heading = QStringLiteral("Condition of Account Code (500)");
  look.open_caption = QStringLiteral("Add");
  look.take_caption = QStringLiteral("OK");
  look.entry_label = QStringLiteral("Code :");
  look.save_caption = QStringLiteral("Save");
  look.count_shown = false;
  look.extended_selection = false;
  look.click_fills_entry = false;
  look.width_twips = 10080;
  look.height_twips = 8580;
  look.back_colour = back_colour;
  return look;
}

}  // namespace

// Bases are built in the order the class declares them, so the owner must stay first there: the
// view's constructor already needs owned.
FrmMenuSiteCode::FrmMenuSiteCode(SiteSettings& sites, int site, const std::string& back_colour, QWidget* parent)
    : SiteCodeEditorOwner(sites, site), SortedListView(owned->editor(), Site_Code_Look(site, back_colour), parent) {
  setObjectName(QStringLiteral("FrmMenuSiteCode"));
  ext_ = new QLineEdit(this);
  ext_->setObjectName(QStringLiteral("Text2"));
  trunk_ = new QLineEdit(this);
  trunk_->setObjectName(QStringLiteral("Text3"));
  for (QLineEdit* box : {Text1(), ext_, trunk_}) {
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumWidth(Twips_To_Px(this, 1000));
  }
  Add_Entry_Control(QStringLiteral("++ Ext. :"), ext_);
  Add_Entry_Control(QStringLiteral("++ Trk. :"), trunk_);
  // A code typed is offered as both of its add codes, which can then be
  // edited.
  connect(Text1(), &QLineEdit::textChanged, this, [this](const QString& code) {
    // Each change of the code overwrites both boxes, edited or not: type 12, change the extension
    // box to 90, then make the code 123, and both hold 123.
    ext_->setText(code);
    trunk_->setText(code);
  });
  // Extension before trunk, the order of the columns after "Code".
  more_fields = [this] { return std::vector<std::string>{ext_->text().toStdString(), trunk_->text().toStdString()}; };
  after_take = [this] {
    ext_->clear();
    trunk_->clear();
    if (!owned->refusal().empty()) show_warning(Site_Q(owned->refusal()));
  };
  for (int c = 0; c < 3; ++c) List1()->setColumnWidth(c, Twips_To_Px(this, 1600));
  Warn_Of_Left_Out();
}

}  // namespace ovira
