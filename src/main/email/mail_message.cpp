/*
 * Composes complete e-mail text with CR LF line ends, and supplies the wording of the test mail
 * and the report mail. Test_Mail and Report_Mail only choose recipient, subject, body and
 * attachment path; Compose_Mail takes finished parts, with date, id, boundary and attachment bytes
 * already filled in, and writes the headers and then one text part or a multipart body. Header
 * values pass through Header_Value, which keeps each on its own line, and text beyond plain ASCII
 * is encoded. No state is shared; only the date, id and boundary functions depend on the clock or
 * on random numbers.
 */
#include "main/email/mail_message.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <cctype>
#include <filesystem>

#include "platform/app_path.h"
#include "shared/text.h"

namespace ovira {
namespace {

constexpr const char* kCrLf = "\r\n";
// RFC 2047's limit for one encoded word, frame included.
constexpr size_t kEncodedWordMax = 75;
// "=?UTF-8?B?" and "?=" around the base64 text.
constexpr size_t kEncodedWordFrame = 12;

// Drops CR and LF so that a value cannot end its header line and begin another: "A\r\nB: c"
// becomes "AB: c".
std::string Header_Value(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

// Tab is the one control character let through. Empty text counts as plain.
bool Is_Plain_Ascii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80 || (c < 0x20 && c != '\t') || c == 0x7f) return false;
  return true;
}

std::string Base64(std::string_view bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

// Base64 in lines of 76 characters, each ended by CR LF.
std::string Base64_Lines(std::string_view bytes) {
  const std::string all = Base64(bytes);
  std::string out;
  // 100 bytes give 136 base64 characters, so one line of 76 and one of 60. Empty input gives no
  // line.
  for (size_t i = 0; i < all.size(); i += 76) {
    out += all.substr(i, 76);
    out += kCrLf;
  }
  return out;
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray
// continuation byte, so that bad text still moves on).
size_t Sequence_Length(unsigned char lead) {
  if (lead >= 0xf0 && lead < 0xf8) return 4;
  // Leads from 0xf8 up fall through to here and count as 1; 0xe0 to 0xef give 3.
  if (lead >= 0xe0) return lead < 0xf0 ? 3 : 1;
  if (lead >= 0xc0) return 2;
  return 1;
}

// Every line break of the body as CR LF.
std::string Crlf_Lines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += kCrLf;
      // Skips the LF of a CR LF pair, which would otherwise become a second line break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += kCrLf;
    } else {
      out += c;
    }
  }
  return out;
}

// 998 characters, without the CR LF, is the longest line a mail may hold: 998 pass, 999 fail.
bool Lines_Fit(std::string_view crlf_text) {
  size_t run = 0;
  for (char c : crlf_text) {
    if (c == '\r' || c == '\n') {
      run = 0;
    } else if (++run > 998) {
      return false;
    }
  }
  return true;
}

// True when the name holds anything but letters, digits, blanks and the listed signs. The comma
// and the full stop in "Co., Ltd" both call for quotes.
bool Needs_Quotes(std::string_view name) {
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == ' ') continue;
    if (std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(c)) != std::string_view::npos) continue;
    return true;
  }
  return false;
}

std::string From_Value(const MailParts& p) {
  const std::string name = Header_Value(Trim_Blanks(p.from_name));
  const std::string address = "<" + Header_Value(Trim_Blanks(p.from_address)) + ">";
  if (name.empty()) return address;
  // An encoded word must stand apart from the "<" that follows it.
  if (!Is_Plain_Ascii(name)) return Encoded_Words(name) + " " + address;
  if (!Needs_Quotes(name)) return name + address;
  std::string quoted = "\"";
  for (char c : name) {
    // Inside quotes these two need a backslash, or the quoted name would end early or lose a
    // character.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"" + address;
}

std::string Subject_Value(std::string_view subject) {
  const std::string s = Header_Value(subject);
  return Is_Plain_Ascii(s) ? s : Encoded_Words(s);
}

// Goes by the extension in any case, so "A.CSV" counts as csv; an unknown or absent one is sent as
// plain bytes.
std::string Attachment_Type(std::string_view name) {
  const std::string ext = std::filesystem::path(std::string(name)).extension().string();
  std::string lower;
  for (char c : ext) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == ".txt") return "text/plain; charset=UTF-8";
  if (lower == ".csv") return "text/csv; charset=UTF-8";
  if (lower == ".xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  return "application/octet-stream";
}

// filename="..." for a plain ASCII name; the RFC 2231 form otherwise.
std::string File_Name_Parameter(const std::string& raw) {
  const std::string name = Header_Value(raw);
  // A quote or backslash also takes the encoded form, so the quoted form never needs escaping.
  if (Is_Plain_Ascii(name) && name.find_first_of("\"\\") == std::string::npos) return "filename=\"" + name + "\"";
  static const char* hex = "0123456789ABCDEF";
  std::string out = "filename*=UTF-8''";
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: byte 0xC3 becomes "%C3". The unsigned type keeps the index within 0 to
      // 15.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Text_Part(std::string_view body) {
  const std::string text = Crlf_Lines(body);
  std::string out = "Content-Type: text/plain; charset=UTF-8\r\n";
  // Plain ASCII in short lines goes as it is; anything else as base64.
  bool plain = Lines_Fit(text);
  for (unsigned char c : text)
    if (c >= 0x80 || c == 0 || c == 0x7f) plain = false;
  if (plain) {
    out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
    out += text;
    // The part must end with a line break, because Compose_Mail may write a boundary straight
    // after it. An empty body gets its break here too.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, kCrLf) != 0) out += kCrLf;
  } else {
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += Base64_Lines(text);
  }
  return out;
}

}  // namespace

std::string Encoded_Words(std::string_view text) {
  // (75 - 12) / 4 * 3 is 45 bytes: they make 60 base64 characters, 72 with the frame.
  constexpr size_t max_bytes = (kEncodedWordMax - kEncodedWordFrame) / 4 * 3;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size()) {
      // Whole UTF-8 sequences only, so no character is split between two words. The minimum keeps
      // a sequence cut off at the end of the text inside it.
      const size_t len = std::min(Sequence_Length(static_cast<unsigned char>(text[end])), text.size() - end);
      if (end - i + len > max_bytes) break;
      end += len;
    }
    // CR LF and a blank continue the header on the next line; readers drop the gap between
    // neighbouring encoded words.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(text.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

std::vector<std::string> Split_Recipients(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(";,", start);
    if (end == std::string_view::npos) end = text.size();
    std::string one = Trim_Blanks(text.substr(start, end - start));
    if (!one.empty()) out.push_back(std::move(one));
    // After the last piece start is size + 1, which ends the loop before substr could throw. "a;
    // ,b" gives "a" and "b".
    start = end + 1;
  }
  return out;
}

// Checks characters only, not the form of the address: blanks, control characters and angle
// brackets are refused.
bool Is_Sendable_Address(std::string_view address) {
  if (address.empty()) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f || c == '<' || c == '>') return false;
  return true;
}

std::string Compose_Mail(const MailParts& p) {
  std::string to;
  for (const std::string& a : p.to) {
    if (!to.empty()) to += ", ";
    to += Header_Value(a);
  }
  std::string out;
  out += "From: " + From_Value(p) + kCrLf;
  out += "To: " + to + kCrLf;
  out += "Subject: " + Subject_Value(p.subject) + kCrLf;
  out += "Date: " + Header_Value(p.date) + kCrLf;
  out += "Message-ID: " + Header_Value(p.message_id) + kCrLf;
  out += "MIME-Version: 1.0\r\n";
  // Text_Part opens with its own Content-Type lines and a blank line, so it can finish the mail's
  // headers here or stand as a part below.
  if (!p.attachment) return out + Text_Part(p.body);
  // Cleaned once, so that the header and the three delimiter lines use the same text.
  const std::string boundary = Header_Value(p.boundary);
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + kCrLf;
  out += Text_Part(p.body);
  out += "--" + boundary + kCrLf;
  out += "Content-Type: " + Attachment_Type(p.attachment->name) + kCrLf;
  out += "Content-Disposition: attachment; " + File_Name_Parameter(p.attachment->name) + kCrLf;
  out += "Content-Transfer-Encoding: base64\r\n\r\n";
  out += Base64_Lines(p.attachment->bytes);
  out += "--" + boundary + "--\r\n";
  return out;
}

std::string Mail_Date_Now() {
  return QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString();
}

std::string New_Message_Id(std::string_view sender_address) {
  std::string domain = "ovira.invalid";
  const size_t at = sender_address.rfind('@');
  if (at != std::string_view::npos) {
    const std::string d = Header_Value(Trim_Blanks(sender_address.substr(at + 1)));
    // A domain that is empty or holds blanks or brackets, as from "<a@b>", leaves the fallback in
    // place; ".invalid" is reserved and names no real host.
    if (!d.empty() && d.find_first_of(" <>\t") == std::string::npos) domain = d;
  }
  return "<" + QUuid::createUuid().toString(QUuid::Id128).toStdString() + "@" + domain + ">";
}

// Base64 has no "_", so "=_" cannot occur in an encoded part; the random id guards against a match
// in plain text.
std::string New_Boundary() { return "=_" + QUuid::createUuid().toString(QUuid::Id128).toStdString(); }

MailContent Test_Mail(std::string_view recipient) {
  MailContent m;
  m.to = Trim_Blanks(recipient);
  m.subject = "Testing for send E-mail by Ovira Accounting System";
  m.body = Trim_Blanks(
      "Welcome to Ovira Accounting System \r\n\r\nThe system can send report to you by e-mail. If you received "
      "this mail \r\n\r\n\r\nRegards,\r\nOvira Accounting System\r\n");
  return m;
}

MailContent Report_Mail(const EmailConfig& c, std::string_view recipient, std::string_view attachment,
                        std::string_view words) {
  MailContent m;
  m.to = Trim_Blanks(recipient);
  m.subject = Trim_Blanks(c.str_Email_Subject + "   " + std::string(words));
  std::string path = Trim_Blanks(attachment);
  // A relative path goes through App_File instead of depending on the current directory.
  if (!path.empty() && !std::filesystem::path(path).is_absolute()) path = App_File(path).string();
  const std::string first = c.str_Email_Body1 + " " + std::string(words);
  // Needs both the setting at 1 and a path; otherwise the body says that no file is attached and
  // attachment_path is not set.
  if (Val_Number(c.str_Email_Attach) == 1 && !path.empty()) {
    m.body = first + kCrLf + c.str_Email_Body2 + kCrLf + c.str_Email_Body3 + kCrLf;
    m.attachment_path = path;
  } else {
    m.body = first + kCrLf + c.str_Email_Body2 + "\r\n \r\nNo attach file !!!\r\n \r\n" + c.str_Email_Body3 + kCrLf;
  }
  m.body = Trim_Blanks(m.body);
  return m;
}

}  // namespace ovira
