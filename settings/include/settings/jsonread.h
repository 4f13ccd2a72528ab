// Reading values from the product's JSON files. Files are parsed with
// comments allowed; values are taken by key, and a value of another type
// than the one asked for counts as absent, so no reader ever throws.
#pragma once
#include <string>

#include <json/json.h>

// Parses text; false when it is not valid JSON (or nests absurdly deep).
bool ParseJson(const std::string& text, Json::Value& root);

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
// A number as the specification JSON reads it: a boolean gives 1 or 0, as
// the JSON library converts it; other types, and numbers that are not
// finite, count as absent.
bool JsonNumber(const Json::Value& value, double& out);
// The same for an unsigned number: a fraction is cut off; a negative number
// or one beyond 32 bits counts as absent.
bool JsonUnsigned(const Json::Value& value, unsigned& out);
// The member under `key` of an object, or a null value when there is none.
const Json::Value& JsonMember(const Json::Value& obj, const char* key);
