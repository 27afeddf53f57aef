// The directory and call-slip windows driven offscreen with QTest: the rows
// they store, Slip.ini, and the program's directory after they close.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "intake/lookup_fixture.h"
#include "main/directory/extension_directory.h"
#include "main/directory/frm_auto_slip.h"
#include "main/directory/frm_ext_set.h"
#include "main/directory/frm_extension_panel.h"
#include "main/directory/frm_group_set.h"
#include "shared/number_lists.h"
#include "shared/slip_file.h"
#include "shared/settings_file.h"
#include "shared/text_rows_model.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/widget_app.h"
#include "support/window_fit.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// Holds what the window tests share. GoogleTest makes a new fixture for each test, so uses, closed
// and result start afresh there, but a test that opens several windows has to reset closed itself,
// or the next wait ends at once.
class DirectoryWindowsTest : public test::LookupTest {
 protected:
  // The base goes first because the steps after it use app. The Setting folder must be there
  // before a window saves a slip flag, and Qt needs its application object before the first widget
  // is constructed, so both are done before a test body runs.
  void SetUp() override {
    LookupTest::SetUp();
    app.Make_Folder("Setting");
    test::Widget_App();
  }
  DirectoryWindowContext Context() {
    // The windows get pointers to the fixture's own database and number_lists, so a change made by
    // a window can be checked here without loading anything again. The function only counts its
    // calls in uses.
    return DirectoryWindowContext{&Db(), &number_lists, [this] { ++uses; }};
  }
  template <class D>
  D* Open(D* dialog) {
    // The callback records the closing and its result in the fixture, so tests pump events until
    // closed is true. No test touches the returned pointer once its window has closed.
    Open_Modal(dialog, [this](const std::string& r) {
      closed = true;
      result = r;
    });
    return dialog;
  }
  static void Type(QLineEdit* edit, const QString& text) {
    // Clearing first makes the text replace the old content instead of being added to it. An empty
    // text therefore just leaves the box empty.
    edit->clear();
    // QTest types ASCII keys only; Thai text is put in as a paste would.
    bool ascii = true;
    // One character of 128 or above sends the whole string through insert, so mixed text is not
    // split between the two ways.
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii)
      QTest::keyClicks(edit, text);
    else
      edit->insert(text);
  }
  // Tests read the database and the labels right after this returns, without pumping events, so a
  // button's handler has to finish its work within the click.
  static void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  std::string Stored(const std::string& number, const std::string& column) {
    const auto rows = test::Rows_Of(Db(), "SELECT " + column + " FROM DataExtension WHERE ExtNumber = '< " + number +
                                              " >'");
    return rows.empty() ? "<none>" : rows[0][0].value_or("(null)");
  }
  // Gives 0 when there is no root row.
  static std::int64_t Root_Rowid(ExtensionDirectory& dir) {
    for (const DirectoryRow& r : dir.Rows())
      if (r.kind == DirectoryNodeKind::Root) return r.rowid;
    return 0;
  }
  // Reads the directory anew on each call, so it sees what a window has just stored. The path must
  // match the whole English path exactly; 0 means there is no such row, which is how a deletion is
  // checked.
  std::int64_t Rowid_Of_Path(const std::string& path) {
    for (const DirectoryRow& r : ExtensionDirectory(Db()).Rows())
      if (r.Path_Eng() == path) return r.rowid;
    return 0;
  }
  // The texts of the tree, depth-first, indented by level.
  static std::vector<std::string> Tree_Texts(QTreeWidget* tree) {
    std::vector<std::string> out;
    // A std::function, captured by reference, because the lambda has to call itself for the
    // children.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int level) {
      // Two blanks for each level: a row at level 2 such as North comes out as "    [ North ]".
      // Only the text of column 0 is taken.
      out.push_back(std::string(static_cast<size_t>(level * 2), ' ') + item->text(0).toStdString());
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), level + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
    return out;
  }
  // Calls of the function handed over in Context.
  int uses = 0;
  // Set by the callback in Open.
  bool closed = false;
  // The text the window closed with, such as "Save".
  std::string result;
};

// One long scenario in which each step works on the rows the earlier steps stored, so the order of
// the blocks matters.
TEST_F(DirectoryWindowsTest, GroupSetBuildsTheTreeAndStoresEveryChange) {
  auto* w = Open(new FrmGroupSet(Context(), "English"));
  FrmExtensionPanel* ed = w->Editor();

  // Two departments below the root, one below the first.
  for (const char* names : {"ขาย|Sales", "บัญชี|Accounts"}) {
    // The root is chosen again in each pass, so both departments land directly below it whatever
    // the tree has selected after an add.
    ASSERT_TRUE(w->Select_Rowid(Rowid_Of_Path("[ PABX ]")));
    const QStringList parts = QString::fromUtf8(names).split('|');
    Type(w->TextDepartmentThai(), parts[0]);
    Type(w->TextDepartmentEng(), parts[1]);
    Click(w->CmdAddDepartment());
    EXPECT_TRUE(w->LblMessage()->text().isEmpty()) << w->LblMessage()->text().toStdString();
  }
  // Paths are the bracketed English names joined by a backslash, starting at the root "[ PABX ]".
  ASSERT_TRUE(w->Select_Rowid(Rowid_Of_Path("[ PABX ]\\[ Sales ]")));
  Type(w->TextDepartmentThai(), QString::fromUtf8("เหนือ"));
  Type(w->TextDepartmentEng(), "North");
  Click(w->CmdAddDepartment());

  // An extension in North with its slips on; the new entry starts in the
  // department chosen in the tree.
  ASSERT_TRUE(w->Select_Rowid(Rowid_Of_Path("[ PABX ]\\[ Sales ]\\[ North ]")));
  Click(w->CmdNewExtension());
  EXPECT_EQ(ed->Department_Rowid(), Rowid_Of_Path("[ PABX ]\\[ Sales ]\\[ North ]"));
  Type(ed->TextNumber(), "2101");
  Type(ed->TextNameThai(), QString::fromUtf8("สมชาย"));
  Type(ed->TextNameEng(), "Somchai");
  ed->ComboTypeExt()->setCurrentText("Opr");
  // The index counts from 0 in the order of the rate columns, so 3 is the one stored in MobileSet.
  // InternalSet is left alone and is expected as "1" below.
  ed->ComboRateSet(3)->setCurrentText("4");
  ed->CheckSlip()->setChecked(true);
  Click(w->CmdSaveExtension());
  EXPECT_TRUE(w->LblMessage()->text().isEmpty()) << w->LblMessage()->text().toStdString();
  // The extension's path is its department's path plus its own wrapped number. The number part is
  // the same in both languages; only the department names differ.
  EXPECT_EQ(Stored("2101", "InnerFullPathEng"), "[ PABX ]\\[ Sales ]\\[ North ]\\< 2101 >");
  EXPECT_EQ(Stored("2101", "InnerFullPathThai"), "[ PABX ]\\[ ขาย ]\\[ เหนือ ]\\< 2101 >");
  EXPECT_EQ(Stored("2101", "TypeExt"), "Opr");
  EXPECT_EQ(Stored("2101", "MobileSet"), "4");
  EXPECT_EQ(Stored("2101", "InternalSet"), "1");
  // One save has to reach both the list in memory and Slip.ini, so each is checked.
  EXPECT_EQ(Is_Slip_Extension(number_lists, "2101"), "1");
  EXPECT_NE(app.Read("Setting/Slip.ini").find("2101=1"), std::string::npos);

  // The same number again is refused and stores nothing.
  Click(w->CmdNewExtension());
  Type(ed->TextNumber(), "2101");
  Click(w->CmdSaveExtension());
  EXPECT_FALSE(w->LblMessage()->text().isEmpty());
  // Counted with SQL because Stored looks at the first match only and would not notice a second
  // row with the same number.
  EXPECT_EQ(test::Rows_Of(Db(), "SELECT count(*) FROM DataExtension WHERE Type = 'Ext'")[0][0], "1");

  // Accounts stands before Sales although Sales was added first, so siblings are not shown in the
  // order they were added. An extension shows its wrapped number, two blanks and the English name.
  EXPECT_EQ(Tree_Texts(w->TreeDirectory()),
            (std::vector<std::string>{"[ PABX ]", "  [ Accounts ]", "  [ Sales ]", "    [ North ]",
                                      "      < 2101 >  Somchai"}));

  // A department with rows below cannot be deleted; an empty one can.
  ASSERT_TRUE(w->Select_Rowid(Rowid_Of_Path("[ PABX ]\\[ Sales ]")));
  EXPECT_FALSE(w->CmdDeleteDepartment()->isEnabled());
  EXPECT_TRUE(w->CmdRenameDepartment()->isEnabled());
  // Choosing a department also puts its name in the box, so a rename starts from the present name.
  EXPECT_EQ(w->TextDepartmentEng()->text(), "Sales");
  ASSERT_TRUE(w->Select_Rowid(Rowid_Of_Path("[ PABX ]\\[ Accounts ]")));
  ASSERT_TRUE(w->CmdDeleteDepartment()->isEnabled());
  Click(w->CmdDeleteDepartment());
  EXPECT_EQ(Rowid_Of_Path("[ PABX ]\\[ Accounts ]"), 0);

  // A rename reaches the extension two levels below.
  ASSERT_TRUE(w->Select_Rowid(Rowid_Of_Path("[ PABX ]\\[ Sales ]")));
  // Only the English box is retyped; the Thai box keeps what it held after the selection.
  Type(w->TextDepartmentEng(), "Trade");
  Click(w->CmdRenameDepartment());
  EXPECT_EQ(Stored("2101", "InnerFullPathEng"), "[ PABX ]\\[ Trade ]\\[ North ]\\< 2101 >");

  // The extension chosen in the tree fills the editor; turning its slips off
  // writes "=0".
  const auto ext_rowid = std::stoll(*test::Rows_Of(Db(), "SELECT rowid FROM DataExtension WHERE Type = 'Ext'")[0][0]);
  ASSERT_TRUE(w->Select_Rowid(ext_rowid));
  EXPECT_EQ(ed->TextNameEng()->text(), "Somchai");
  EXPECT_TRUE(ed->CheckSlip()->isChecked());
  EXPECT_EQ(ed->ComboRateSet(3)->currentText(), "4");
  ed->CheckSlip()->setChecked(false);
  Click(w->CmdSaveExtension());
  EXPECT_NE(app.Read("Setting/Slip.ini").find("2101=0"), std::string::npos);
  EXPECT_EQ(Is_Slip_Extension(number_lists, "2101"), "0");
  // Shows only that the windows' callback ran at least once, not for which change.
  EXPECT_GT(uses, 0);
  test::Save_Screenshot(w, "frm_group_set");

  Click(w->CmdClose());
  // The callback writes into this fixture, so the test waits for it before the fixture goes away.
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
}

TEST_F(DirectoryWindowsTest, ExtSetListsSortedEditsMovesAndDeletes) {
  ExtensionDirectory dir(Db());
  std::int64_t root = 0;
  for (const DirectoryRow& r : dir.Rows())
    if (r.kind == DirectoryNodeKind::Root) root = r.rowid;
  const std::int64_t sales = dir.Add_Department(root, "ขาย", "Sales").rowid;
  const std::int64_t stock = dir.Add_Department(root, "คลัง", "Stock").rowid;
  // Added in an order that is neither the text order nor the numeric one, so the list has to sort
  // to pass the first check.
  for (const char* n : {"300", "2101", "1200"}) {
    ExtensionEntry e;
    e.number = n;
    e.name_eng = std::string("Name ") + n;
    ASSERT_TRUE(dir.Add_Extension(e, sales).ok);
  }
  // The flag goes to the file first and is then loaded, so the window opens with 300 already
  // marked.
  ASSERT_TRUE(Write_Slip_Flag("300", true));
  Load_Slip_List(number_lists);

  auto* w = Open(new FrmExtSet(Context(), "English"));
  FrmExtensionPanel* ed = w->Editor();
  // Sorted as text: "300" comes last because "3" is above "1" and "2", whereas by value it would
  // come first.
  EXPECT_EQ(test::Model_Column(w->Rows(), 0), (std::vector<std::string>{"1200", "2101", "300"}));
  // Column 2 is the path of the department, without the extension's own "< 2101 >" at the end.
  EXPECT_EQ(test::Model_Column(w->Rows(), 2),
            (std::vector<std::string>{"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]"}));
  EXPECT_EQ(test::Model_Column(w->Rows(), 4), (std::vector<std::string>{"", "", "Yes"}));

  // Edit a name, move to Stock and turn slips on in one save.
  ASSERT_TRUE(w->Select_Number("2101"));
  EXPECT_EQ(ed->TextNameEng()->text(), "Name 2101");
  EXPECT_EQ(ed->Department_Rowid(), sales);
  Type(ed->TextNameEng(), "Somchai");
  // findText gives -1 for a path not in the list, which would leave no department chosen and fail
  // the checks on Stock below.
  ed->ComboDepartment()->setCurrentIndex(ed->ComboDepartment()->findText("[ PABX ]\\[ Stock ]"));
  ed->CheckSlip()->setChecked(true);
  Click(w->CmdSaveExtension());
  EXPECT_TRUE(w->LblMessage()->text().isEmpty()) << w->LblMessage()->text().toStdString();
  EXPECT_EQ(Stored("2101", "NameEng"), "Somchai");
  // InnerEng holds only the department directly above, not the whole path.
  EXPECT_EQ(Stored("2101", "InnerEng"), "[ Stock ]");
  EXPECT_EQ(Stored("2101", "InnerFullPathThai"), "[ PABX ]\\[ คลัง ]\\< 2101 >");
  EXPECT_EQ(Is_Slip_Extension(number_lists, "2101"), "1");
  // The editor still holds the saved extension, so the next steps go on typing without choosing it
  // again.
  EXPECT_EQ(ed->Department_Rowid(), stock);

  // A number whose slip flag the file cannot hold (";" begins a comment):
  // the row is saved, and the user is told the flag is not.
  Type(ed->TextNumber(), ";12");
  Click(w->CmdSaveExtension());
  EXPECT_NE(w->LblMessage()->text().toStdString().find("Slip.ini"), std::string::npos)
      << w->LblMessage()->text().toStdString();
  EXPECT_EQ(Stored(";12", "NameEng"), "Somchai");
  // Puts the number back so that the steps below find the row as 2101 again. The empty message
  // after it shows that the warning does not linger once a save succeeds.
  Type(ed->TextNumber(), "2101");
  Click(w->CmdSaveExtension());
  EXPECT_TRUE(w->LblMessage()->text().isEmpty()) << w->LblMessage()->text().toStdString();

  // Renumbering onto a number in use is refused.
  Type(ed->TextNumber(), "300");
  Click(w->CmdSaveExtension());
  EXPECT_FALSE(w->LblMessage()->text().isEmpty());
  // The row is still found under its old number, so the refusal came before anything was stored.
  EXPECT_EQ(Stored("2101", "NameEng"), "Somchai");
  test::Save_Screenshot(w, "frm_ext_set");

  ASSERT_TRUE(w->Select_Number("1200"));
  Click(w->CmdDeleteExtension());
  EXPECT_EQ(Stored("1200", "rowid"), "<none>");
  EXPECT_EQ(test::Model_Column(w->Rows(), 0), (std::vector<std::string>{"2101", "300"}));
  Click(w->CmdClose());
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
}

// Long department paths, names and the slip mark show whole in both
// languages: each column is as wide as its title or its longest entry.
TEST_F(DirectoryWindowsTest, ExtSetShowsEveryColumnWholeInBothLanguages) {
  ExtensionDirectory dir(Db());
  // North sits below Sales so that its path holds both long names, which makes the department
  // column the hard case.
  const std::int64_t sales = dir.Add_Department(Root_Rowid(dir), "ฝ่ายขายต่างจังหวัด", "Sales up-country").rowid;
  const std::int64_t north = dir.Add_Department(sales, "ภาคเหนือและภาคตะวันออกเฉียงเหนือ", "North and North-East").rowid;
  ExtensionEntry e;
  e.number = "2101";
  e.name_thai = "สมชาย ใจดีมาก";
  e.name_eng = "Somchai Jaideemak";
  ASSERT_TRUE(dir.Add_Extension(e, north).ok);
  ASSERT_TRUE(Write_Slip_Flag("2101", true));
  Load_Slip_List(number_lists);
  for (const char* language : {"English", "Thai"}) {
    auto* w = Open(new FrmExtSet(Context(), language));
    // Widths are measured only once the window is shown and laid out.
    ASSERT_TRUE(test::Pump_Until([&] { return w->isVisible(); }));
    // Compared with an empty list rather than tested with empty(), so a failure prints the
    // problems found.
    EXPECT_EQ(test::Column_Problems(w), std::vector<std::string>{}) << language;
    EXPECT_FALSE(test::Save_Screenshot(w, std::string("frm_ext_set_long_") + language).empty());
    Click(w->CmdClose());
    ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
    // Without this the second language would see the first window's closing and not wait for its
    // own.
    closed = false;
  }
}

TEST_F(DirectoryWindowsTest, WindowsWithoutTheDatabaseStayDisabled) {
  // No database and an empty function as callback: the window must still open, explain itself in
  // the message and offer nothing to work on. Calling the empty function would throw.
  auto* g = Open(new FrmGroupSet(DirectoryWindowContext{nullptr, &number_lists, {}}, "Thai"));
  EXPECT_FALSE(g->TreeDirectory()->isEnabled());
  EXPECT_FALSE(g->LblMessage()->text().isEmpty());
  g->close();
  auto* e = Open(new FrmExtSet(DirectoryWindowContext{nullptr, &number_lists, {}}, "Thai"));
  EXPECT_FALSE(e->CmdSaveExtension()->isEnabled());
  e->close();
}

TEST_F(DirectoryWindowsTest, AutoSlipSavesTheOptionAndTheListShowsFlaggedExtensions) {
  // Fills number_lists before the window reads it; the checks below expect the option to start
  // switched off.
  Load_Auto_Slip_Settings(number_lists);
  auto* w = Open(new FrmAutoSlip(number_lists));
  EXPECT_EQ(w->windowTitle(), "Auto Slip ...");
  EXPECT_EQ(w->Label1()->text(), "Record Text File : ");
  EXPECT_EQ(w->Check1()->text(), "Enable  -  Record Slip into Text File");
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  // The default button of a dialog also answers the Enter key.
  EXPECT_TRUE(w->CmdClose()->isDefault());
  EXPECT_FALSE(w->Check1()->isChecked());
  EXPECT_FALSE(w->Command1()->isVisible());  // "List" only while the option is ticked
  EXPECT_EQ(w->Text1()->text().toStdString(), number_lists.AutoSlip_File);
  // In milliseconds, so 60 seconds.
  EXPECT_EQ(w->Timer1()->interval(), 60000);

  // An empty file is refused: it would put both keys back to their defaults.
  QTest::mouseClick(w->Check1(), Qt::LeftButton);
  EXPECT_TRUE(w->Command1()->isVisible());
  Type(w->Text1(), "");
  Click(w->CmdClose());
  EXPECT_FALSE(w->LblMessage()->text().isEmpty());
  // The refusal keeps the window open, and the same window is then given a proper file name.
  EXPECT_FALSE(closed);

  const std::string file = (app.path() / "Slips.txt").string();
  Type(w->Text1(), QString::fromStdString(file));
  test::Save_Screenshot(w, "frm_auto_slip");
  Click(w->CmdClose());
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_EQ(result, "Save");
  // The "<absent>" default tells a key that was never written from one with a stored value.
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "AutoSlip_Enable", "<absent>"), "1");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "AutoSlip_File", "<absent>"), file);
  // Saving has to update the settings in memory as well, as nothing is loaded again here.
  EXPECT_TRUE(Auto_Slip_On(number_lists));
  EXPECT_EQ(number_lists.AutoSlip_File, file);

  // Unticked and left alone: the 60 seconds close it and nothing is stored.
  closed = false;
  auto* again = Open(new FrmAutoSlip(number_lists));
  EXPECT_TRUE(again->Command1()->isVisible());
  QTest::mouseClick(again->Check1(), Qt::LeftButton);
  EXPECT_FALSE(again->Command1()->isVisible());
  // Restarts the window's own timer with 1 millisecond, so its timeout runs without the test
  // waiting a minute.
  again->Timer1()->start(1);
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "AutoSlip_Enable", "<absent>"), "1");

  // The list: flagged extensions after a TAB, sorted, and their count.
  app.Write("Setting/Slip.ini", "[Slip]\r\n300=1\r\n1200=0\r\n2101=1\r\n");
  closed = false;
  auto* list = Open(new FrmAutoSlipList(number_lists));
  EXPECT_EQ(list->windowTitle(), "Slip list");
  EXPECT_EQ(list->Shown(), (std::vector<std::string>{"2101", "300"}));
  EXPECT_EQ(list->List1()->item(0)->text(), "\t2101");
  EXPECT_EQ(list->Label1()->text(), "Total 2");
  EXPECT_EQ(list->Label2()->text(), ".\\Setting\\Slip.ini");
  EXPECT_EQ(Is_Slip_Extension(number_lists, "300"), "1");  // the pipeline's list is reloaded
  test::Save_Screenshot(list, "frm_auto_slip_list");
  list->Timer1()->start(1);
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));

  // Without a Slip.ini the list is empty.
  std::filesystem::remove(app.path() / "Setting/Slip.ini");
  closed = false;
  auto* none = Open(new FrmAutoSlipList(number_lists));
  EXPECT_EQ(none->List1()->count(), 0);
  EXPECT_EQ(none->Label1()->text(), "Total 0");
  // Closed directly this time instead of through the timer; the callback has to run for this way
  // out too.
  none->close();
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
}

}  // namespace
}  // namespace ovira
