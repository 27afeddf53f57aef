#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/email_settings.h"

namespace ovira {

// One mail as the composer lays it out. Nothing here touches the network,
// a file or the clock: the date, Message-ID and boundary come in from the
// caller, so the same parts always give the same bytes.
struct MailAttachment {
  std::string name;   // the file name the receiver sees
  std::string bytes;  // the file's content, sent as it is
};

struct MailParts {
  std::string from_name;
  std::string from_address;
  std::vector<std::string> to;
  std::string subject;
  std::string body;        // lines separated by CR LF (a lone LF or CR counts as one)
  std::string date;        // the Date header's value
  std::string message_id;  // "<...@...>"
  std::string boundary;    // used only with an attachment
  std::optional<MailAttachment> attachment;
};

// The message bytes, CR LF throughout: From, To, Subject, Date, Message-ID,
// MIME-Version, then the UTF-8 text body and at most one base64 attachment.
// Every header value is cut free of CR and LF; a subject or display name
// that is not plain ASCII goes as RFC 2047 encoded words.
std::string Compose_Mail(const MailParts& parts);

// A header text as encoded words, "=?UTF-8?B?...?=", each at most 75
// characters and never splitting a character, joined by CR LF and a blank.
std::string Encoded_Words(std::string_view text);

// The addresses of a recipient text: split at ";" and ",", each trimmed,
// empty ones left out.
std::vector<std::string> Split_Recipients(std::string_view text);
// An address the sender may hand to a server: not empty, and no blank,
// control character, "<" or ">".
bool Is_Sendable_Address(std::string_view address);

// Today's Date header value, and a fresh Message-ID and boundary.
std::string Mail_Date_Now();
std::string New_Message_Id(std::string_view sender_address);
std::string New_Boundary();

// What a mail of the settings carries before it is laid out.
struct MailContent {
  std::string to;               // the recipient text, trimmed
  std::string subject;          // trimmed
  std::string body;             // trimmed of blanks at both ends
  std::string attachment_path;  // empty: no attachment
};

// The test mail of the mail settings window.
MailContent Test_Mail(std::string_view recipient);
// The report mail: the subject setting and the words, the three body lines
// and, when the settings attach files, the attachment (a bare name is taken
// from the program folder).
MailContent Report_Mail(const EmailConfig& config, std::string_view recipient, std::string_view attachment,
                        std::string_view words);

}  // namespace ovira
