// The first component of a type on one object, for code that asks for it every frame.
#pragma once

#include <cstddef>

#include "engine/core/Object.h"

namespace engine {

/// Gives what obj.GetComponent<T>() gives, without searching each time. An object's components
/// are only ever appended and go only with the object, so a component once found stays its first
/// of the type, and an object that had none needs searching again only once it has more
/// components. A cache follows one object at a time: asked about another, it starts over.
template <class T>
class ComponentCache {
 public:
  /// `obj` is a GameObject (a template so this header needs none).
  template <class Owner>
  T* Get(const Owner& obj) {
    if (owner_.Get() != &obj) {
      owner_ = &obj;
      found_.Reset();
      searchedCount_ = static_cast<std::size_t>(-1);
    }
    if (T* t = found_.Get()) return t;
    const std::size_t count = obj.components().size();
    if (count == searchedCount_) return nullptr;
    T* t = obj.template GetComponent<T>();
    if (t) {
      found_ = t;
    } else {
      searchedCount_ = count;
    }
    return t;
  }

 private:
  Weak<const Object> owner_;
  Weak<T> found_;
  std::size_t searchedCount_ = static_cast<std::size_t>(-1);
};

}  // namespace engine
