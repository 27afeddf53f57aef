#pragma once
// The extension property list on screen: the program's property rows in a
// read-only table whose column widths come from [FormProperty] (a width of
// 0 hides the column). A double click opens the width window; after its OK
// the widths are read again and applied, and the rows stay.
#include <QTableView>

#include <functional>

#include <string>

namespace ovira {

class MainCommands;
struct MainRun;
class TextRowsModel;

class PropertyListView : public QTableView {
 public:
  PropertyListView(MainCommands& commands, MainRun& run, std::string str_Language, QWidget* parent = nullptr);

  // Shows the rows and widths the program holds now.
  void Redraw();
  TextRowsModel* rows_model() const { return model_; }

 private:
  void Apply_Widths();
  void Open_Width_Window();

  MainCommands& commands_;
  MainRun& run_;
  std::string language_;
  TextRowsModel* model_ = nullptr;
};

// The export button: the choice dialog, then the chosen export. done runs
// after the export (and its message) has been started.
void Open_Department_Export(MainCommands& commands, QWidget* parent = nullptr, std::function<void()> done = {});

}  // namespace ovira
