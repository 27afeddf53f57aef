/*
 * Builds the four number-list windows over the shared sorted list view and opens the one a
 * maintenance role asks for. Each constructor hands its editor and a look (title, captions, sizes)
 * to SortedListView, then adds whatever controls of its own the window has. Register_List_Windows
 * puts Open_List_Window in front of the hook already registered, so a role that opens none of
 * these windows falls through to that hook.
 */
#include "main/lists/frm_list_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

SortedListLook Number_List_Look(const QString& title, const std::string& back_colour) {
  SortedListLook look;
  look.title = title;
  look.back_colour = back_colour;
  look.width_twips = 4200;
  look.height_twips = 6600;
  return look;
}

}  // namespace

// The header's base list, not this initialiser list, sets the order: editor first, view second.
// Destruction runs the other way, so the view is gone before the editor it refers to.
FrmFreecall::FrmFreecall(NumberLists& lists, const std::string& back_colour, QWidget* parent)
    : EditorOwner(Open_Free_Call_Editor(lists)),
      SortedListView(*owned, Number_List_Look(QStringLiteral("Free Call - Dial Number (10000)"), back_colour),
                     parent) {
  setObjectName(QStringLiteral("FrmFreecall"));
}

FrmCutout::FrmCutout(NumberLists& lists, const std::string& back_colour, QWidget* parent)
    : EditorOwner(Open_Cut_Out_Editor(lists)),
      SortedListView(*owned, Number_List_Look(QStringLiteral("Cut out - Extension Number (1000)"), back_colour),
                     parent) {
  setObjectName(QStringLiteral("FrmCutout"));
}

namespace {

SortedListLook Auto_Map_Look(const std::string& back_colour) {
  SortedListLook look;
  look.title = QStringLiteral("Auto New Extension ..");
  look.heading = QStringLiteral("Department of a new extension by its prefix (100)");
  look.columns = {QStringLiteral("Ext. ++"), QStringLiteral("Department")};
  look.open_caption = QStringLiteral("Add");
  look.take_caption = QStringLiteral("OK");
  look.entry_label = QStringLiteral("Perfix Ext. :");
  look.save_caption = QStringLiteral("Save");
  look.count_shown = false;
  look.extended_selection = false;
  look.delete_hidden_while_typing = false;
  look.click_fills_entry = false;
  look.width_twips = 8400;
  look.height_twips = 6600;
  look.back_colour = back_colour;
  return look;
}

SortedListLook Dial_Rate_Look(const std::string& back_colour) {
  SortedListLook look = Number_List_Look(QStringLiteral("Special Dial Number  Rate - Dial Call  <30000>"),
                                         back_colour);
  look.blanks_removed_while_typing = true;
  look.width_twips = 6600;
  return look;
}

}  // namespace

FrmAutoMapDept::FrmAutoMapDept(NumberLists& lists, const std::vector<std::string>& department_paths,
                               const std::string& back_colour, QWidget* parent)
    : EditorOwner(Open_Auto_Map_Editor(lists)), SortedListView(*owned, Auto_Map_Look(back_colour), parent) {
  setObjectName(QStringLiteral("FrmAutoMapDept"));
  departments_ = new QComboBox(this);
  departments_->setObjectName(QStringLiteral("Combo1"));
  // Item 0 is the empty choice that Auto_Map_Department_Choices puts in front; after_take below
  // relies on that.
  for (const std::string& d : Auto_Map_Department_Choices(department_paths)) departments_->addItem(Q(d));
  departments_->setMinimumContentsLength(16);
  Text1()->setMinimumWidth(Twips_To_Px(this, 1200));
  Add_Entry_Control(QStringLiteral("Department :"), departments_);
  List1()->setColumnWidth(0, Twips_To_Px(this, 1800));
  // The take rule of the auto-map editor reads this value as typed[1] and adds no line when it is
  // empty.
  more_fields = [this] { return std::vector<std::string>{departments_->currentText().toStdString()}; };
  // Back to the empty item, so the next prefix gets no line until a department is chosen for it.
  after_take = [this] { departments_->setCurrentIndex(0); };
}

FrmDialRate::FrmDialRate(SpecialRateLists& lists, const std::string& back_colour, QWidget* parent)
    : EditorOwner(std::make_unique<DialRateEditor>(lists)),
      SortedListView(owned->editor(), Dial_Rate_Look(back_colour), parent) {
  setObjectName(QStringLiteral("FrmDialRate"));
  enable_ = new QCheckBox(QStringLiteral("Enable - Dial number Special Rate"), this);
  enable_->setObjectName(QStringLiteral("Check1"));
  // Ticked before toggled is connected below, so showing the stored switch does not write it back.
  enable_->setChecked(owned->enabled());
  proposal_ = new QLineEdit(this);
  proposal_->setObjectName(QStringLiteral("Text2"));
  proposal_->setAlignment(Qt::AlignHCenter);
  proposal_->setToolTip(QStringLiteral("Local , Mobile , LongDx"));
  proposal_->setMinimumWidth(proposal_->fontMetrics().horizontalAdvance(QStringLiteral("00000,00000,00000")) + 16);
  Top_Row()->addWidget(enable_);
  Top_Row()->addStretch(1);
  Top_Row()->addWidget(proposal_);
  proposal_->setText(Q(owned->proposal()));
  // Called by hand because textChanged is not connected yet; an empty proposal would not raise
  // that signal anyway, and the box would stay uncoloured.
  Proposal_Changed();
  connect(enable_, &QCheckBox::toggled, this, [this](bool on) { owned->Set_Enabled(on); });
  connect(proposal_, &QLineEdit::textChanged, this, [this] { Proposal_Changed(); });
}

// Sends the box text through the editor, which strips the blanks, then shows what was kept and
// colours the box by it. Refresh comes last so that the view works from the new proposal.
void FrmDialRate::Proposal_Changed() {
  const QString typed = proposal_->text();
  const QString kept = Q(owned->Set_Proposal(typed.toStdString()));
  if (kept != typed) {
    // Without the blocker, setText would raise textChanged and enter this method again. Typing
    // "00100, 00200" puts back "00100,00200" with the cursor at the end.
    const QSignalBlocker quiet(proposal_);
    proposal_->setText(kept);
    proposal_->setCursorPosition(static_cast<int>(kept.size()));
  }
  // Dark blue text on white for a rate code new rules can take, on yellow
  // for one they cannot (New then stays off).
  QPalette p = proposal_->palette();
  p.setColor(QPalette::Base, owned->Proposal_Well_Formed() ? QColor(Qt::white) : QColor(Qt::yellow));
  p.setColor(QPalette::Text, Colour_Of_Number(0x00800000u));
  proposal_->setPalette(p);
  Command1()->setToolTip(owned->Proposal_Well_Formed()
                             ? QString()
                             : QStringLiteral("New entries need a rate code of the form 00000,00000,00000"));
  Refresh();
}

QDialog* Open_List_Window(MaintenanceRole role, const ListWindowsContext& context,
                          std::function<void(const std::string& result)> done) {
  MainSettings& s = context.settings;
  const std::string& colour = s.appearance.int_Back_Color;
  SortedListView* window = nullptr;
  switch (role) {
    case MaintenanceRole::OpenFreecall:
      window = new FrmFreecall(s.number_lists, colour, context.parent);
      break;
    case MaintenanceRole::OpenCutout:
      window = new FrmCutout(s.number_lists, colour, context.parent);
      break;
    case MaintenanceRole::OpenAutoMapDept:
      window = new FrmAutoMapDept(s.number_lists, context.departments.paths, colour, context.parent);
      break;
    case MaintenanceRole::OpenDialRate:
      window = new FrmDialRate(s.special_rates, colour, context.parent);
      break;
    default:
      // Nothing has been created at this point and done is not called; the null result sends
      // Register_List_Windows on to the earlier hook.
      return nullptr;
  }
  // The window is used again on the next lines, so Open_Modal has to return while it still exists;
  // the result comes later through done.
  Open_Modal(window, std::move(done));
  window->Warn_Of_Left_Out();
  return window;
}

void Register_List_Windows(MaintenanceHooks& hooks, ListWindowsContext context) {
  // The earlier hook is moved into the capture before the assignment replaces it, which chains the
  // two. The context is copied, but it holds references, so the settings and the departments must
  // outlive the hooks.
  hooks.open_role = [context, before = std::move(hooks.open_role)](MaintenanceRole role) {
    if (Open_List_Window(role, context)) return;
    if (before) before(role);
  };
}

}  // namespace ovira
