// Reading values from the product's JSON files. Files are parsed with
// comments allowed; values are taken by key, and a value of another type
// than the one asked for counts as absent (or, for the specification's
// values, converts as the JSON library converts it: JsonNumber, JsonText),
// so no reader ever throws.
#pragma once
#include <string>

#include <json/json.h>

// Where a text stopped being JSON, as the JSON reader tells it: its first
// error's line and column (counted from 1, columns in bytes; 0 when the
// reader gave none) and its description.
struct JsonSyntaxError {
  int line = 0;
  int column = 0;
  std::string message;
};

// Parses text; false when it is not valid JSON (or nests absurdly deep),
// with the place and the reason in *error when given.
bool ParseJson(const std::string& text, Json::Value& root, JsonSyntaxError* error = nullptr);

// The place and reason for a message: "line 3, column 5: <description>"
// (english 1) or "3행 5열: <description>" (english 0); the description
// alone when there is no place.
std::wstring JsonErrorPlace(const JsonSyntaxError& error, int english);

// "<path> is not valid JSON (<place>)" in the session's language.
std::wstring JsonNotValidText(const std::wstring& path, const JsonSyntaxError& error);
// Where a parsed value starts in the text it was parsed from: line and
// column counted from 1 (columns in bytes); 0 and 0 when the value carries
// no place.
JsonSyntaxError JsonValuePlace(const std::string& text, const Json::Value& value);
// "line 3, column 5" (english 1) or "3행 5열" (english 0).
std::wstring JsonPlaceText(int line, int column, int english);

// The string under `key` of an object, widened from code page 949 up to its
// first zero character. False (and `out` untouched) when `obj` is no object,
// the key is missing, the value is no string or its bytes are not code page
// 949.
bool JsonWide(const Json::Value& obj, const char* key, std::wstring& out);
// The same for a value that is itself a string (an array element).
bool JsonWide(const Json::Value& value, std::wstring& out);
// The byte string under `key`, as stored (code page 949).
bool JsonBytes(const Json::Value& obj, const char* key, std::string& out);
// A non-negative number under `key`, through the unsigned conversion (a
// fraction is cut off) and stored in 32 bits. Negative numbers, numbers
// beyond 32 bits and other types count as absent.
bool JsonUInt(const Json::Value& obj, const char* key, int& out);
// Values as the specification JSON reads them, converted as the JSON
// library converts them. A number: null gives 0, a boolean 1 or 0, a
// number its value; for the whole-number forms a fraction is cut off and a
// number outside the target's range (negative for the unsigned one) counts
// as absent. A text, an array or an object counts as absent, and so does a
// number that is not finite.
bool JsonNumber(const Json::Value& value, double& out);
bool JsonInt(const Json::Value& value, int& out);
bool JsonUnsigned(const Json::Value& value, unsigned& out);
// A text: a string as stored, null as the empty text, a boolean as "true" or
// "false", a number as the JSON library writes it ("7", "-2", "2.5",
// "3.0"); an array or an object counts as absent.
bool JsonText(const Json::Value& value, std::string& out);
// The same widened from code page 949 up to its first zero character; false
// also when the bytes are not code page 949.
bool JsonTextWide(const Json::Value& value, std::wstring& out);
// The member under `key` of an object, or a null value when there is none.
const Json::Value& JsonMember(const Json::Value& obj, const char* key);
