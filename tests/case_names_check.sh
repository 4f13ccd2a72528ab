#!/bin/sh
# Lists the cases of each test program given and fails when a parametrised
# case shows its parameter as bytes ("GetParam() = 24-byte object <...>"):
# the row type of its table needs a PrintTo (see tests/case_names.h).
status=0
for program in "$@"; do
  if ! list=$("$program" --gtest_list_tests); then
    echo "$program: cannot list its tests"
    status=1
    continue
  fi
  shown=$(printf '%s\n' "$list" | grep -e '-byte object <')
  if [ -n "$shown" ]; then
    echo "$program: cases shown as bytes:"
    printf '%s\n' "$shown" | cut -c1-100
    status=1
  fi
done
exit $status
