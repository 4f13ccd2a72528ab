// The texts and numbers of the specification dialog that need no window:
// two-language string entries, the bore digit filter, size list lines,
// model codes, typed angles and paths.
#pragma once
#include <string>

#include "engine/diaitem.h"

// The part of a two-language entry ("Korean,English") for the language:
// English the text after the first comma, Korean the text before it; an
// entry without a comma is the same in both languages.
std::wstring BilingualPart(const std::wstring& entry, int english);

// The bore filter: only "0123456789" and at most one "."; an empty text
// passes. On failure `message` is "Can.t input alphabet. " for the first
// other character or "This is wrong number. " for a second point.
bool IsValidBoreText(const std::wstring& text, std::wstring& message);

// A line of the size list: the item's title, with "\t[%g]" of its subdata
// when it has one.
std::wstring SizeListLine(const CDiaItem& item);

// The size list's selection for a stored index: the index when it names an
// entry, else the last entry; -1 (no selection) for an empty list.
int ClampListIndex(int index, int count);

// The text with every blank (space or tab) removed.
std::wstring WithoutBlanks(const std::wstring& text);

// An angle typed in degrees: at most its first 30 characters, read as a
// number (a text that is no number reads as 0). False for a number that is
// not finite, which is refused.
bool ReadAngleText(const std::wstring& text, double& degrees);

// Windows paths are held in buffers of 260 characters: a longer one counts
// as not found.
bool FitsPathBuffer(const std::wstring& path);

// The window title: " <title> <name>" for the part command's title.
std::wstring SpecDialogTitle(const std::wstring& title, const std::wstring& name);
