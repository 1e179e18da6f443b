// A value an action sets for its duration (a reading mode, a choice of what the next read does):
// set when the scope begins and given back when it ends, on every exit, a throw included, so that
// an action that stopped midway leaves the next one as it found it.
#pragma once

#include <utility>

namespace kw::core {

template <class T>
class ScopedValue {
 public:
  // Sets value to during, keeping what it held to give back.
  template <class U>
  ScopedValue(T& value, U&& during) : value_(value), kept_(value) {
    value_ = std::forward<U>(during);
  }
  // Keeps what value holds, to give back whatever the scope sets it to meanwhile.
  explicit ScopedValue(T& value) : value_(value), kept_(value) {}
  ~ScopedValue() { value_ = kept_; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

  // What the value held when the scope began.
  const T& Kept() const { return kept_; }

 private:
  T& value_;
  T kept_;
};

template <class T, class U>
ScopedValue(T&, U&&) -> ScopedValue<T>;

// Runs give back at the scope's end, on every exit: for a mode set through a call rather than a
// value. What it throws while the scope unwinds on another exception is dropped.
template <class GiveBack>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(GiveBack giveBack) : giveBack_(std::move(giveBack)) {}
  ~AtScopeEnd() {
    try {
      giveBack_();
    } catch (...) {
    }
  }
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  GiveBack giveBack_;
};

}  // namespace kw::core
