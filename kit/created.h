// What a creation in the kit gives: the object it made, or the status that says why it could
// not be made (kKitBadCoordinates, kKitNoMemory; a caller that builds a component further may
// pass on the component's own error status). The result owns the object until Take hands it
// on, and reads like a pointer to it meanwhile.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <utility>

template <typename T>
class [[nodiscard]] Created {
 public:
  // Made: the object, never nullptr.
  Created(std::unique_ptr<T> made) : made_(std::move(made)) { assert(made_ != nullptr); }
  // Not made, and why: a status other than 0.
  static Created Failed(std::uint16_t status) {
    assert(status != 0);
    Created c;
    c.status_ = status;
    return c;
  }

  // True when the object was made (and not taken yet).
  explicit operator bool() const { return made_ != nullptr; }
  // 0 when the object was made, else why not.
  std::uint16_t Status() const { return status_; }

  T* Get() const { return made_.get(); }
  T* operator->() const {
    assert(made_ != nullptr);
    return made_.get();
  }
  T& operator*() const {
    assert(made_ != nullptr);
    return *made_;
  }
  // Hands the object on (nullptr when it was not made).
  std::unique_ptr<T> Take() { return std::move(made_); }
  // Disposes the object now.
  void Reset() { made_.reset(); }

 private:
  Created() = default;
  std::unique_ptr<T> made_;
  std::uint16_t status_ = 0;
};
