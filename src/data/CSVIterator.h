// A loaded table or one of its rows, as consumers see it: cells (or rows) by index and by
// name. Lookups never fail: an index or name that matches nothing answers empty_variant.
#pragma once

#include "data/Variant.h"

class ICSVIterator {
 public:
  // A table frees itself with everything it holds; a row belongs to its table, so releasing
  // a row does nothing.
  virtual void Release() = 0;
  virtual int Size() = 0;
  virtual _VARIANT* GetData(int index) = 0;
  virtual _VARIANT* operator[](int index) = 0;
  virtual _VARIANT* GetData(const char* name) = 0;
  virtual _VARIANT* operator[](const char* name) = 0;

 protected:
  virtual ~ICSVIterator() = default;
};
