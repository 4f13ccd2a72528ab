#include "cmdwindow/resources.h"

std::wstring NoticeText() {
  return L"Pardovane Draw SYSTEM - coupling parts. (c) Ostrelind. Licensed to the registered user of this "
         L"installation; copying or redistribution needs the maker's written consent.";
}
