// Growable arrays whose element access checks the index. Table rows, row
// values and the size list use it: an index outside the array throws the
// project's index exception, which the script binding turns into a script
// error and the placement loop and dialogs report, so a bad row number never
// reads past an array.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/dax_index_error.h"

template <class T>
class CheckedArray : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  T& operator[](std::ptrdiff_t index) { return std::vector<T>::operator[](Checked(index)); }
  const T& operator[](std::ptrdiff_t index) const {
    return std::vector<T>::operator[](Checked(index));
  }
  T& at(std::ptrdiff_t index) { return (*this)[index]; }
  const T& at(std::ptrdiff_t index) const { return (*this)[index]; }
  int GetSize() const { return static_cast<int>(this->size()); }

 private:
  std::size_t Checked(std::ptrdiff_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= this->size())
      ThrowIndexError(index, this->size());
    return static_cast<std::size_t>(index);
  }
};
