#pragma once
// Windows under test: a window opened offscreen on a fresh <app>, driven
// with QTest, its rows, keys and files read back, and a screenshot of it for
// a person to look at (never compared pixel by pixel).
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/settings_fixture.h"
#include "support/widget_app.h"

namespace ovira::test {

class WindowTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Widget_App();
  }
};

// The texts of one column of a model, row by row.
inline std::vector<std::string> Model_Column(const QAbstractItemModel& model, int column) {
  std::vector<std::string> out;
  for (int r = 0; r < model.rowCount(); ++r) out.push_back(model.index(r, column).data().toString().toStdString());
  return out;
}

// A child of the window by its object name; a failure of the test when the
// window has none.
template <class W>
W* Find_Named(const QWidget* window, const char* name) {
  W* w = window->findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}
// A left click on the named child.
inline void Click_Named(const QWidget* window, const char* name) {
  QTest::mouseClick(Find_Named<QWidget>(window, name), Qt::LeftButton);
}

// The folder of the build tree where window tests leave their pictures.
inline std::filesystem::path Test_Artefacts_Folder() {
#ifdef OVIRA_BINARY_DIR
  return std::filesystem::path(OVIRA_BINARY_DIR) / "test-artefacts";
#else
  return std::filesystem::temp_directory_path() / "ovira-test-artefacts";
#endif
}

// Grabs the window as it is drawn now into <artefacts>/<name>.png; answers
// the file, empty when it could not be written.
inline std::filesystem::path Save_Screenshot(QWidget* window, const std::string& name) {
  const std::filesystem::path folder = Test_Artefacts_Folder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / (name + ".png");
  const QPixmap picture = window->grab();
  if (picture.isNull() || !picture.save(QString::fromStdString(file.string()), "PNG")) return {};
  return file;
}

}  // namespace ovira::test
