// The mail composer: the bytes of the test mail and the report mails, the
// encoded words of Thai headers, header values cut free of line breaks, and
// the email module of the system's Python reading what it makes.
#include <QByteArray>
#include <QProcess>
#include <gtest/gtest.h>

#include <string>

#include "main/email/mail_message.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// Fixes the date, message id and boundary, so that Compose_Mail's output can be compared byte for
// byte. The content's attachment_path is not carried over; a test that wants an attachment sets
// p.attachment itself.
MailParts Parts(const MailContent& content) {
  MailParts p;
  p.from_name = "call accounting admin";
  p.from_address = "call-accounting@example.com";
  p.to = Split_Recipients(content.to);
  p.subject = content.subject;
  p.body = content.body;
  p.date = "Thu, 17 Dec 2026 20:00:00 +0700";
  p.message_id = "<0001@example.com>";
  p.boundary = "=_b0undary";
  return p;
}

// The subject ends in one blank on purpose: the expected headers show four blanks before the group
// name, so Report_Mail adds three of its own.
EmailConfig Defaults() {
  EmailConfig c;
  c.str_Email_Attach = "1";
  c.str_Email_Subject = "Report telephone call accounting ... ";
  c.str_Email_Body1 = "Dear user :";
  c.str_Email_Body2 = "Report telephone call accounting ...";
  c.str_Email_Body3 = "Regards.";
  return c;
}

// Together with kTail this frames the Subject line, the one header that differs between the
// plain-name mails. The expected bytes have no blank between the sender's name and the "<".
const char* kHead =
    "From: call accounting admin<call-accounting@example.com>\r\n"
    "To: boss@example.com\r\n";
// Stops before Content-Type, because what follows depends on whether the mail has an attachment.
const char* kTail =
    "Date: Thu, 17 Dec 2026 20:00:00 +0700\r\n"
    "Message-ID: <0001@example.com>\r\n"
    "MIME-Version: 1.0\r\n";

// What the system's Python makes of the bytes: its defects, subject and
// sender, one per line.
std::string Python_Reading(test::TempApp& app, const std::string& bytes) {
  app.Write("mail.eml", bytes);
  QProcess python;
  python.start("/usr/bin/python3", {QString(OVIRA_TEST_DATA_DIR "/support/smtp_sink.py"), "--check",
                                    QString::fromStdString((app / "mail.eml").string())});
  python.waitForFinished(30000);
  std::string out = python.readAllStandardOutput().toStdString();
  // The temporary folder's path is cut out of the output, so the expected texts don't depend on
  // where the test ran.
  const std::string prefix = (app / "mail.eml").string() + ": ";
  for (size_t at; (at = out.find(prefix)) != std::string::npos;) out.erase(at, prefix.size());
  // A non-zero exit code is added to the text, so a comparison with the whole reading fails even
  // when the lines before it are right.
  return out + (python.exitCode() == 0 ? "" : "exit " + std::to_string(python.exitCode()));
}

TEST(MailMessage, TheTestMailIsPlainTextWithItsFixedSubjectAndBody) {
  // The blanks around the address are there to be trimmed by Split_Recipients; the To header in
  // kHead has none.
  const std::string bytes = Compose_Mail(Parts(Test_Mail("  boss@example.com ")));
  EXPECT_EQ(bytes, std::string(kHead) + "Subject: Testing for send E-mail by Ovira Accounting System\r\n" + kTail +
                       "Content-Type: text/plain; charset=UTF-8\r\n"
                       "Content-Transfer-Encoding: 7bit\r\n\r\n"
                       "Welcome to Ovira Accounting System \r\n\r\n"
                       "The system can send report to you by e-mail. If you received this mail \r\n\r\n\r\n"
                       "Regards,\r\nOvira Accounting System\r\n");
  test::TempApp app;
  // Python writes a blank before the "<" although the raw header has none. Since the whole text is
  // compared, a reported defect would fail the test too.
  EXPECT_EQ(Python_Reading(app, bytes),
            "subject=\"Testing for send E-mail by Ovira Accounting System\"\n"
            "from=\"call accounting admin <call-accounting@example.com>\"\n");
}

TEST(MailMessage, AReportMailCarriesItsAttachmentAsBase64) {
  test::TempApp app;
  // A bare file name is resolved against the application's folder, so the TempApp must exist
  // before this call. The file itself is never written here.
  const MailContent content = Report_Mail(Defaults(), "boss@example.com", "Report-Auto.txt", "Summary Group");
  EXPECT_EQ(content.attachment_path, (app / "Report-Auto.txt").string());
  MailParts p = Parts(content);
  // The attachment's bytes are given directly. The 3 bytes of the UTF-8 mark and two lines of 8
  // make 19 bytes, hence 28 base64 characters ending in "==".
  p.attachment = MailAttachment{"Report-Auto.txt", "\xEF\xBB\xBFline 1\r\nline 2\r\n"};
  const std::string bytes = Compose_Mail(p);
  EXPECT_EQ(bytes, std::string(kHead) + "Subject: Report telephone call accounting ...    Summary Group\r\n" + kTail +
                       "Content-Type: multipart/mixed; boundary=\"=_b0undary\"\r\n\r\n"
                       "--=_b0undary\r\n"
                       "Content-Type: text/plain; charset=UTF-8\r\n"
                       "Content-Transfer-Encoding: 7bit\r\n\r\n"
                       "Dear user : Summary Group\r\nReport telephone call accounting ...\r\nRegards.\r\n"
                       "--=_b0undary\r\n"
                       "Content-Type: text/plain; charset=UTF-8\r\n"
                       "Content-Disposition: attachment; filename=\"Report-Auto.txt\"\r\n"
                       "Content-Transfer-Encoding: base64\r\n\r\n"
                       "77u/bGluZSAxDQpsaW5lIDINCg==\r\n"
                       "--=_b0undary--\r\n");
  EXPECT_EQ(Python_Reading(app, bytes),
            "subject=\"Report telephone call accounting ...    Summary Group\"\n"
            "from=\"call accounting admin <call-accounting@example.com>\"\n");
}

TEST(MailMessage, AReportMailWithoutAttachmentSaysSoBetweenTwoBlankLines) {
  // Two separate causes must give the same mail: attaching switched off although a path is given,
  // and attaching switched on with an empty path.
  for (const auto& [attach, path] : {std::pair{"0", "Report-Auto.txt"}, std::pair{"1", ""}}) {
    EmailConfig c = Defaults();
    c.str_Email_Attach = attach;
    const MailContent content = Report_Mail(c, "boss@example.com", path, "Summary Group");
    EXPECT_EQ(content.attachment_path, "") << attach;
    // With no attachment the mail is a single text part, without a boundary. The "blank" lines
    // around the notice each hold one space.
    EXPECT_EQ(Compose_Mail(Parts(content)),
              std::string(kHead) + "Subject: Report telephone call accounting ...    Summary Group\r\n" + kTail +
                  "Content-Type: text/plain; charset=UTF-8\r\n"
                  "Content-Transfer-Encoding: 7bit\r\n\r\n"
                  "Dear user : Summary Group\r\nReport telephone call accounting ...\r\n \r\nNo attach file !!!\r\n"
                  " \r\nRegards.\r\n");
  }
}

TEST(MailMessage, ReportMailSubjectAndAttachmentPathEdges) {
  EmailConfig c = Defaults();
  // With an empty configured subject the group name stands alone, without the separating blanks in
  // front. The absolute path below must come back unchanged.
  c.str_Email_Subject = "";
  EXPECT_EQ(Report_Mail(c, "x@example.com", "/var/tmp/Detail.txt", "Sales").subject, "Sales");
  EXPECT_EQ(Report_Mail(c, "x@example.com", "/var/tmp/Detail.txt", "Sales").attachment_path, "/var/tmp/Detail.txt");
}

TEST(MailMessage, AThaiSubjectAndSenderNameGoAsEncodedWordsOfAtMost75Characters) {
  MailParts p = Parts(Test_Mail("boss@example.com"));
  p.from_name = "ผู้ดูแลระบบ บัญชีโทรศัพท์";
  p.subject = "รายงานค่าโทรศัพท์ประจำเดือน ธันวาคม 2569";
  const std::string bytes = Compose_Mail(p);
  // The sender's first word holds 11 letters, a blank and 3 letters: 33 + 1 + 9 = 43 bytes, or 60
  // base64 characters, 72 with the 12 around them. One more 3-byte letter would make 46 bytes and
  // 76 characters, over the limit, so the next word starts on a folded line.
  EXPECT_EQ(bytes.substr(0, bytes.find("Date: ")),
            "From: =?UTF-8?B?4Lic4Li54LmJ4LiU4Li54LmB4Lil4Lij4Liw4Lia4LiaIOC4muC4seC4jQ==?=\r\n"
            " =?UTF-8?B?4LiK4Li14LmC4LiX4Lij4Lio4Lix4Lie4LiX4LmM?= <call-accounting@example.com>\r\n"
            "To: boss@example.com\r\n"
            "Subject: =?UTF-8?B?4Lij4Liy4Lii4LiH4Liy4LiZ4LiE4LmI4Liy4LmC4LiX4Lij4Lio4Lix4Lie?=\r\n"
            " =?UTF-8?B?4LiX4LmM4Lib4Lij4Liw4LiI4Liz4LmA4LiU4Li34Lit4LiZIOC4mOC4sQ==?=\r\n"
            " =?UTF-8?B?4LiZ4Lin4Liy4LiE4LihIDI1Njk=?=\r\n");
  size_t at = 0;
  while ((at = bytes.find("=?UTF-8?B?", at)) != std::string::npos) {
    // The opening "=?UTF-8?B?" is 10 characters long. Base64 has no "?", so the first "?=" after
    // it closes the word.
    const size_t end = bytes.find("?=", at + 10);
    EXPECT_LE(end + 2 - at, 75u);
    // Every word decodes to whole characters.
    const QByteArray decoded =
        QByteArray::fromBase64(QByteArray::fromStdString(bytes.substr(at + 10, end - at - 10)));
    // fromUtf8 puts a replacement character where a letter was cut, so a word split inside a
    // letter would not come back as the same bytes.
    EXPECT_EQ(QString::fromUtf8(decoded).toUtf8(), decoded);
    at = end;
  }
  test::TempApp app;
  // Python's address parser puts a blank between the encoded words of a
  // display name, so the name is compared without blanks.
  std::string reading = Python_Reading(app, bytes);
  // The blanks in this subject are the text's own: the folds between encoded words must vanish on
  // decoding. Comparing from the start of the reading also catches a defect line printed first.
  EXPECT_EQ(reading.substr(0, reading.find("from=")),
            "subject=\"\\u0e23\\u0e32\\u0e22\\u0e07\\u0e32\\u0e19\\u0e04\\u0e48\\u0e32\\u0e42\\u0e17\\u0e23"
            "\\u0e28\\u0e31\\u0e1e\\u0e17\\u0e4c\\u0e1b\\u0e23\\u0e30\\u0e08\\u0e33\\u0e40\\u0e14\\u0e37\\u0e2d"
            "\\u0e19 \\u0e18\\u0e31\\u0e19\\u0e27\\u0e32\\u0e04\\u0e21 2569\"\n");
  // This also removes the name's real blank and the one before "<", which is why the expected text
  // has neither.
  std::erase(reading, ' ');
  EXPECT_NE(reading.find("from=\"\\u0e1c\\u0e39\\u0e49\\u0e14\\u0e39\\u0e41\\u0e25\\u0e23\\u0e30\\u0e1a\\u0e1a\\u0e1a"
                         "\\u0e31\\u0e0d\\u0e0a\\u0e35\\u0e42\\u0e17\\u0e23\\u0e28\\u0e31\\u0e1e\\u0e17\\u0e4c"
                         "<call-accounting@example.com>\"\n"),
            std::string::npos)
      << reading;
}

TEST(MailMessage, ALineBreakInAHeaderValueAddsNoHeader) {
  MailParts p = Parts(Test_Mail("boss@example.com"));
  p.subject = "Monthly\r\nBcc: spy@example.com";
  p.from_name = "Admin\nX-Evil: 1";
  // Set directly, past Split_Recipients, so that Compose_Mail alone has to deal with the break.
  p.to = {"boss@example.com\r\nCc: spy@example.com"};
  const std::string bytes = Compose_Mail(p);
  // Breaks are dropped, not turned into blanks, so the injected text runs on in the same value.
  // The name is now quoted because a colon may not stand in an unquoted display name.
  EXPECT_EQ(bytes.substr(0, bytes.find("Date: ")),
            "From: \"AdminX-Evil: 1\"<call-accounting@example.com>\r\n"
            "To: boss@example.comCc: spy@example.com\r\n"
            "Subject: MonthlyBcc: spy@example.com\r\n");
}

TEST(MailMessage, AThaiBodyAndALongLineGoAsBase64) {
  MailParts p = Parts(Test_Mail("boss@example.com"));
  // The lone "\n" must become CRLF before encoding: "iQ0K" in the expected text is the last byte
  // of the Thai word followed by 0D 0A.
  p.body = "เรียน ผู้ใช้\nline two";
  const std::string bytes = Compose_Mail(p);
  EXPECT_NE(bytes.find("Content-Transfer-Encoding: base64\r\n\r\n"
                       "4LmA4Lij4Li14Lii4LiZIOC4nOC4ueC5ieC5g+C4iuC5iQ0KbGluZSB0d28=\r\n"),
            std::string::npos)
      << bytes;
  // Pure ASCII, so only the length can call for base64: mail lines may hold at most 998
  // characters.
  p.body = std::string(1200, 'a');
  EXPECT_NE(Compose_Mail(p).find("Content-Transfer-Encoding: base64"), std::string::npos);
}

TEST(MailMessage, RecipientTextsAndSendableAddresses) {
  // Both ";" and "," separate, blanks are trimmed, and the empty pieces from ",," and the final
  // ";" are dropped.
  EXPECT_EQ(Split_Recipients(" a@example.com; b@example.com ,,c@example.com;"),
            (std::vector<std::string>{"a@example.com", "b@example.com", "c@example.com"}));
  EXPECT_TRUE(Split_Recipients("  ").empty());
  // Blanks, control bytes and angle brackets are refused; SMTP puts the address between "<" and
  // ">" on a command line.
  for (const char* bad : {"", "a b@example.com", "a@example.com>", "<a@example.com", "a\t@example.com", "a\x7f@x"})
    EXPECT_FALSE(Is_Sendable_Address(bad)) << bad;
  EXPECT_TRUE(Is_Sendable_Address("first.last+tag@example.co.th"));
}

}  // namespace
}  // namespace ovira
