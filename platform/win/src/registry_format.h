// The registry file's text: "<machine root>/registry.txt", UTF-8, its
// layout described in win/registry_file.h. Writing gives the whole text of a
// tree; reading is strict: any fault rejects the whole text.
#pragma once
#include <memory>
#include <string>

#include "registry_tree.h"

namespace win::reg {

// The text of the file for the trees under the four roots.
std::string FormatRegistry(const std::shared_ptr<Node> (&roots)[kRootCount]);

// Reads the text into the (empty) trees under the four roots. Answers false
// with the line and the fault in *error when the text is not a registry
// file; the trees are then partly filled and not to be used.
bool ParseRegistry(const std::string& text, std::shared_ptr<Node> (&roots)[kRootCount], std::string* error);

}  // namespace win::reg
