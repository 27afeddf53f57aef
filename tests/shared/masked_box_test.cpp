// The box of a stored secret, edited as a user would: whatever is typed,
// pasted or deleted is the new secret character for character, and a box
// left alone keeps the stored one.
#include "shared/ui/masked_box.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/widget_app.h"

namespace ovira {
namespace {

TEST(MaskedBox, KeepsEveryCharacterHoweverTheBoxIsEdited) {
  test::Widget_App();
  struct Case {
    const char* name;
    bool stored;
    std::function<void(MaskedBox&)> edit;
    std::optional<std::string> secret;
  } cases[] = {
      {"untouched", true, [](MaskedBox&) {}, std::nullopt},
      {"untouched, nothing stored", false, [](MaskedBox&) {}, std::nullopt},
      {"typed at the end", true, [](MaskedBox& b) { QTest::keyClicks(&b, "n3w"); }, "n3w"},
      {"select all, then typed", true,
       [](MaskedBox& b) {
         QTest::keyClick(&b, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(&b, "n3w");
       },
       "n3w"},
      {"cursor moved home, then typed", true,
       [](MaskedBox& b) {
         QTest::keyClick(&b, Qt::Key_Home);
         QTest::keyClicks(&b, "*n3w*");
       },
       "*n3w*"},
      {"pasted", true,
       [](MaskedBox& b) {
         QApplication::clipboard()->setText(QStringLiteral("p@ss word"));
         QTest::keyClick(&b, Qt::Key_V, Qt::ControlModifier);
       },
       "p@ss word"},
      {"deleted", true, [](MaskedBox& b) { QTest::keyClick(&b, Qt::Key_Backspace); }, ""},
      {"typed, then one character taken back", true,
       [](MaskedBox& b) {
         QTest::keyClicks(&b, "n3wx");
         QTest::keyClick(&b, Qt::Key_Backspace);
       },
       "n3w"},
      {"typed where nothing was stored", false, [](MaskedBox& b) { QTest::keyClicks(&b, "first"); }, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskedBox box;
    box.Show_Stored(c.stored);
    box.show();
    EXPECT_EQ(box.echoMode(), QLineEdit::Password);
    EXPECT_TRUE(box.text().isEmpty()) << "the secret is never in the box";
    EXPECT_EQ(box.placeholderText(), c.stored ? QString::fromLatin1(MaskedBox::kMask) : QString());
    c.edit(box);
    EXPECT_EQ(box.New_Secret(), c.secret);
    if (c.secret) {
      EXPECT_TRUE(box.placeholderText().isEmpty()) << "an edited box no longer shows the mask";
    }
    // Shown afresh (after a save), the box is untouched again.
    box.Show_Stored(true);
    EXPECT_EQ(box.New_Secret(), std::nullopt);
  }
}

}  // namespace
}  // namespace ovira
