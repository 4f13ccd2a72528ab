// The registry file's text: "<machine root>/registry.txt", UTF-8, its
// layout described in win/registry_file.h. Writing gives the whole text of a
// tree; reading keeps every key and value it can.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "registry_tree.h"

namespace win::reg {

// The text of the file for the trees under the four roots.
std::string FormatRegistry(const std::shared_ptr<Node> (&roots)[kRootCount]);

// Reads the text into the (empty) trees under the four roots. Answers false
// when the text is no registry file at all (empty, or its first line is not
// the format's header); the trees are then not to be used. Otherwise every
// line that can be read is, and the number (from 1) of each line passed over
// is appended to *damagedLines.
bool ParseRegistry(const std::string& text, std::shared_ptr<Node> (&roots)[kRootCount],
                   std::vector<int>* damagedLines);

}  // namespace win::reg
