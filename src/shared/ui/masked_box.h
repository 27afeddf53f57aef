#pragma once
// The box of a stored secret (a share or exchange password). The secret is
// never read into a window: while one is stored the empty box shows a fixed
// mask as its placeholder, so whatever the user types, pastes or deletes is
// exactly the box's text, and a box left alone keeps the stored secret.
#include <QLineEdit>

#include <optional>
#include <string>

namespace ovira {

class MaskedBox final : public QLineEdit {
 public:
  static constexpr const char* kMask = "********";

  explicit MaskedBox(QWidget* parent = nullptr);

  // Starts afresh: empty, untouched, the mask shown when a secret is stored.
  void Show_Stored(bool stored);
  bool stored() const { return stored_; }
  // The user changed the box since Show_Stored: typed, pasted or deleted
  // (a delete key on the mask clears the secret).
  bool touched() const { return touched_; }
  // The secret to store: nothing while untouched (the stored one stays),
  // else the box's text exactly.
  std::optional<std::string> New_Secret() const;
  // The box as the windows' models hold it: the mask while a stored secret
  // is kept, else the text.
  std::string Model_Text() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Touch();

  bool stored_ = false;
  bool touched_ = false;
};

}  // namespace ovira
