/*
 * Wraps the JSON library's reader and value type for the settings code. ParseJson reads text that
 * may carry comments, with nesting limited to 256 levels, and reduces a failure to the first
 * error's line, column and message. JsonErrorPlace, JsonPlaceText and JsonNotValidText turn such a
 * place into user text in either language. The member and conversion helpers return false instead
 * of throwing, and JsonValuePlace finds a parsed value's line and column so that unreadable values
 * can be pointed at.
 */
#include "settings/jsonread.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <cstdint>
#include <memory>
#include <string_view>

#include "win/codepage.h"
#include "win/usertext.h"

namespace {

// The first error of the reader's report, which reads
//   * Line 3, Column 5
//     Missing ',' or '}' in object declaration
JsonSyntaxError FirstError(const std::string& report) {
  JsonSyntaxError e;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    int l = 0, c = 0;
    // Both numbers must match before the next line is taken as the message, with its leading
    // spaces stripped.
    if (std::sscanf(line.c_str(), "* Line %d, Column %d", &l, &c) == 2) {
      e.line = l;
      e.column = c;
      if (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(' ');
        e.message = start == std::string::npos ? std::string() : line.substr(start);
      }
      return e;
    }
  }
  // A report without a line and column marker gives its whole first line as the message.
  e.message = report.substr(0, report.find('\n'));
  return e;
}

}  // namespace

bool ParseJson(const std::string& text, Json::Value& root, JsonSyntaxError* error) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  builder["stackLimit"] = 256;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  Json::Value parsed;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) {
      if (error) *error = FirstError(errors);
      return false;
    }
  } catch (const std::exception& e) {
    if (error) *error = JsonSyntaxError{0, 0, e.what()};
    return false;
  }
  // `root` is only replaced on success, so a failed parse leaves the caller's value as it was.
  root.swap(parsed);
  return true;
}

std::wstring JsonPlaceText(int line, int column, int english) {
  // Only 1 selects the English text; any other value gives the other language.
  return win::TextIn(english == 1, win::UserText::kJsonPlace, {std::to_wstring(line), std::to_wstring(column)});
}

std::wstring JsonErrorPlace(const JsonSyntaxError& error, int english) {
  std::wstring what = win::Utf8ToWide(error.message);
  if (error.line <= 0) return what;
  return JsonPlaceText(error.line, error.column, english) + L": " + what;
}

std::wstring JsonNotValidText(const std::wstring& path, const JsonSyntaxError& error) {
  const bool english = win::UserTextEnglish();
  return win::TextIn(english, win::UserText::kJsonNotValid, {path, JsonErrorPlace(error, english ? 1 : 0)});
}

JsonSyntaxError JsonValuePlace(const std::string& text, const Json::Value& value) {
  JsonSyntaxError place;
  const std::size_t offset = static_cast<std::size_t>(value.getOffsetStart());
  // A value whose start and limit are both 0 carries no position, like the shared null from
  // JsonMember, so the place stays unset.
  if (offset > text.size() || (offset == 0 && value.getOffsetLimit() == 0)) return place;
  place.line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      lineStart = i + 1;
    }
  }
  // Columns count bytes from 1. With a newline at offset 6 and the value at offset 10, the line is
  // 2 and the column is 10 - 7 + 1 = 4.
  place.column = static_cast<int>(offset - lineStart) + 1;
  return place;
}

const Json::Value& JsonMember(const Json::Value& obj, const char* key) {
  // A missing member yields this static null, so the returned reference outlives the call.
  static const Json::Value null;
  if (!obj.isObject()) return null;
  const Json::Value* v = obj.find(key, key + std::char_traits<char>::length(key));
  return v ? *v : null;
}

bool JsonBytes(const Json::Value& obj, const char* key, std::string& out) {
  const Json::Value& v = JsonMember(obj, key);
  if (!v.isString()) return false;
  out = v.asString();
  return true;
}

namespace {

// Widened as a C string: a "\u0000" inside ends the text there. False when
// the bytes are not code page 949.
bool WidenText(const std::string& bytes, std::wstring& out) {
  bool ok = false;
  // The text is passed as a C string, so the conversion stops at the first zero byte.
  std::wstring text = win::Cp949ToWide(std::string_view(bytes.c_str()), &ok);
  if (!ok) return false;
  out = std::move(text);
  return true;
}

}  // namespace

bool JsonWide(const Json::Value& value, std::wstring& out) {
  return value.isString() && WidenText(value.asString(), out);
}

bool JsonWide(const Json::Value& obj, const char* key, std::wstring& out) {
  return JsonWide(JsonMember(obj, key), out);
}

bool JsonUInt(const Json::Value& obj, const char* key, int& out) {
  const Json::Value& v = JsonMember(obj, key);
  if (!v.isNumeric()) return false;
  if (v.isUInt()) {
    out = static_cast<int>(v.asUInt());
    return true;
  }
  // An integral value that is not a uint is either negative or larger than 32 bits.
  if (v.isIntegral()) return false;  // negative or beyond 32 bits
  double d = v.asDouble();
  // The range check also rejects NaN; a fraction is cut off, so 3.7 gives 3.
  if (!(d >= 0.0 && d < 4294967296.0)) return false;
  out = static_cast<int>(static_cast<std::uint32_t>(d));
  return true;
}

// The JSON library's own conversions, asked first whether they can convert
// (they would throw otherwise): null gives 0, a boolean 1 or 0, a number
// within the target's range its value (a fraction cut off for whole
// numbers); a text, an array or an object cannot be converted.
bool JsonNumber(const Json::Value& value, double& out) {
  // A finite check rejects infinities that the library would still count as convertible.
  if (!value.isConvertibleTo(Json::realValue) || !std::isfinite(value.asDouble())) return false;
  out = value.asDouble();
  return true;
}

bool JsonInt(const Json::Value& value, int& out) {
  if (!value.isConvertibleTo(Json::intValue)) return false;
  out = value.asInt();
  return true;
}

bool JsonUnsigned(const Json::Value& value, unsigned& out) {
  if (!value.isConvertibleTo(Json::uintValue)) return false;
  out = value.asUInt();
  return true;
}

bool JsonText(const Json::Value& value, std::string& out) {
  if (!value.isConvertibleTo(Json::stringValue)) return false;
  out = value.asString();
  return true;
}

bool JsonTextWide(const Json::Value& value, std::wstring& out) {
  std::string bytes;
  // Fails if the value has no text form or its bytes are not code page 949.
  return JsonText(value, bytes) && WidenText(bytes, out);
}
