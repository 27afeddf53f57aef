/*
 * Builds the QApplication when first asked for and registers a gtest environment that deletes it
 * after the last test.
 */
#include "support/widget_app.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace ovira::test {

namespace {

class WidgetEnvironment : public ::testing::Environment {
 public:
  static QApplication& App() {
    // QApplication keeps references to these, so they must outlive it.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!app_) app_ = new QApplication(argc, argv);
    return *app_;
  }
  void TearDown() override {
    // Widgets must be gone before their application is.
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    delete app_;
    app_ = nullptr;
  }

 private:
  static inline QApplication* app_ = nullptr;
};

}  // namespace

QApplication& Widget_App() {
  static const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);
  (void)environment;
  return WidgetEnvironment::App();
}

}  // namespace ovira::test
