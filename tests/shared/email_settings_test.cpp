/*
 * Checks loading of the e-mail settings and the label and count of the report schedules. Each test
 * writes an ini file or leaves it out, runs the loaders, then compares both the filled structs and
 * what the file holds afterwards, since loading may write. A missing group is filled with
 * defaults, a present one is taken as it stands, and a readable password that is not yet sealed is
 * sealed in place.
 */
#include "shared/email_settings.h"

#include <gtest/gtest.h>

#include "shared/secrets.h"
#include "shared/text_scramble.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

class EmailSettings : public test::SettingsTest {
 protected:
  // Hides the fixture's two-argument Get, so the base call has to be qualified.
  static std::string Get(const char* key) { return SettingsTest::Get("EmailConfig", key); }
};

TEST_F(EmailSettings, FirstRunWritesBothGroups) {
  EmailConfig c;
  EmailSendTime t;
  Load_Email_Config(c);
  Load_Email_Send_Time(t);
  EXPECT_EQ(Section("EmailSendTime"), (Keys{{"atDate", "1"}, {"atTime", "2"}}));
  // The whole section is compared, so an extra key fails as well: User, Password, Port and SSL are
  // not written on a first run.
  EXPECT_EQ(Section("EmailConfig"),
            (Keys{{"Attach", "1"},
                  {"SMTP", "smtp.example.com"},
                  {"Sender", "call-accounting@example.com"},
                  {"NameSender", "call accounting admin"},
                  {"Subject", "Report telephone call accounting ..."},
                  {"Body1", "Dear user :"},
                  {"Body2", "Report telephone call accounting ..."},
                  {"Body3", "Regards."}}));
  EXPECT_EQ(c.str_Email_Subject, c.str_Email_Body2);
  EXPECT_EQ(c.str_Email_Password, "");
  EXPECT_FALSE(c.bEmail_Password_Unreadable);
  EXPECT_EQ(c.int_Email_SSL, 0);
  EXPECT_EQ(Email_Schedule_Label(t, Count_Email_Schedules()), "E-Mail < 0 > : Every : 1 of month at : 2:00");
}

TEST_F(EmailSettings, PresentGroupIsTakenAsStored) {
  app.Write("Setting/Configuration.ini",
            "[EmailConfig]\nSMTP= mail.local \nUser=ops\nPort=587\nSSL=1\n"
            "[EmailSendTime]\natDate=15\natTime=23\n");
  EmailConfig c;
  EmailSendTime t;
  Load_Email_Config(c);
  Load_Email_Send_Time(t);
  EXPECT_EQ(c.str_Email_SMTP, "mail.local");
  EXPECT_EQ(c.str_Email_Subject, "");
  // Subject has a default on a first run, but once the group exists a missing key reads as empty
  // and is not added to the file.
  EXPECT_EQ(Get("Subject"), "<absent>");
  EXPECT_EQ(c.str_Email_User, "ops");
  EXPECT_EQ(c.str_Email_Port, "587");
  EXPECT_EQ(c.int_Email_SSL, 1);
  EXPECT_EQ(Email_Schedule_Label(t, 3), "E-Mail < 3 > : Every : 15 of month at : 23:00");
}

TEST_F(EmailSettings, SslIsAWholeNumber) {
  // Text that is no number counts as 0, and 1.5 is rounded to 2 rather than cut to 1. The first
  // element names std::pair so that the braces after it have a type.
  for (auto [stored, ssl] : {std::pair{"", 0}, {"0", 0}, {"2", 2}, {"yes", 0}, {"1.5", 2}}) {
    app.Write("Setting/Configuration.ini", std::string("[EmailConfig]\nSMTP=m\nSSL=") + stored + "\n");
    EmailConfig c;
    Load_Email_Config(c);
    EXPECT_EQ(c.int_Email_SSL, ssl) << stored;
  }
}

TEST_F(EmailSettings, PasswordIsOpenedInAnyFormAndNeverReadAsError) {
  struct Case {
    const char* name;
    std::string stored;  // empty: no Password key
    std::string held;
    bool unreadable;
    const char* after;  // "sealed", "absent", "empty" or "same"
  };
  // A value sealed with another key gives an empty password and raises the flag, but stays in the
  // file unchanged, so loading does not destroy it. The older ERROR marker means no password and
  // is replaced by an empty value.
  const Case cases[] = {
      {"never set", "", "", false, "absent"},
      {"older empty marker", "ERROR", "", false, "empty"},
      {"older scramble", Encode_Text("mail-pass"), "mail-pass", false, "sealed"},
      {"clear", "plain pass", "plain pass", false, "sealed"},
      {"sealed", *Seal_Secret("s3cret"), "s3cret", false, "same"},
      {"sealed with another key", "SB1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "", true, "same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = "[EmailConfig]\nSMTP=m\n";
    if (!c.stored.empty()) file += "Password=" + c.stored + "\n";
    app.Write("Setting/Configuration.ini", file);
    // A fresh struct for each case keeps a password or flag of the previous one from hiding a
    // field the load did not set.
    EmailConfig cfg;
    Load_Email_Config(cfg);
    EXPECT_EQ(cfg.str_Email_Password, c.held);
    EXPECT_NE(cfg.str_Email_Password, "ERROR");
    EXPECT_EQ(cfg.bEmail_Password_Unreadable, c.unreadable);
    const std::string after = Get("Password");
    const std::string kind = c.after;
    if (kind == "sealed") {
      // The sealed text is judged by its form and by opening it, because the case holds only the
      // clear password to compare with.
      EXPECT_TRUE(Is_Sealed(after));
      EXPECT_EQ(Open_Secret(after), c.held);
    } else if (kind == "absent") {
      EXPECT_EQ(after, "<absent>");
    } else if (kind == "empty") {
      EXPECT_EQ(after, "");
    } else {
      EXPECT_EQ(after, c.stored);
    }
  }
  // The unopenable value was logged, without the value itself.
  std::string log;
  // Every file in Temp is joined, so the check does not depend on the log's name. The iterator
  // throws if the folder does not exist.
  for (const auto& f : std::filesystem::directory_iterator(app / "Temp"))
    log += app.Read("Temp/" + f.path().filename().string());
  EXPECT_NE(log.find("[EmailConfig] Password cannot be opened"), std::string::npos);
  EXPECT_EQ(log.find("AAAAAAAA"), std::string::npos);
}

TEST_F(EmailSettings, SchedulesWithAType) {
  EXPECT_EQ(Count_Email_Schedules(), 0);  // no Schedule.ini
  app.Write("Setting/Schedule.ini",
            "[Schedule-3]\nType=   \n[Schedule-7]\nType=Summary\n[Schedule-100]\nType=Detail\n"
            "[Schedule-101]\nType=Summary\n[Schedule-0]\nType=Summary\n");
  // Schedules 7 and 100 count. The blank Type of 3 is as good as none, and 0 and 101 lie outside
  // the numbering.
  EXPECT_EQ(Count_Email_Schedules(), 2);
}

}  // namespace
}  // namespace ovira
