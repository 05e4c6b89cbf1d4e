// A text of at most N characters: longer values are cut to their first N
// characters when stored. Stored exactly as given (bytes of Windows-1252), and
// compared exactly. c_str() gives a zero-terminated copy for the platform.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
class FixedText {
  public:
    FixedText() = default;
    FixedText(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose, it cuts

    FixedText& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    template <std::size_t M>
    FixedText& operator=(const FixedText<M>& other) {
        assign(other.view());
        return *this;
    }

    void assign(std::string_view s) {
        len_ = std::min(s.size(), N);
        if (len_ > 0) std::memcpy(data_, s.data(), len_);  // an empty view may have no data
        data_[len_] = '\0';
    }
    void clear() { assign({}); }

    // Removes the first n characters (all of them if the text is shorter).
    void erase_front(std::size_t n) {
        n = std::min(n, len_);
        std::memmove(data_, data_ + n, len_ - n);
        len_ -= n;
        data_[len_] = '\0';
    }

    std::string_view view() const { return {data_, len_}; }
    std::string str() const { return std::string(view()); }
    // Zero-terminated; a zero byte inside the text ends it for the platform.
    const char* c_str() const { return data_; }
    std::size_t size() const { return len_; }
    bool empty() const { return len_ == 0; }
    char operator[](std::size_t i) const { return data_[i]; }
    static constexpr std::size_t capacity() { return N; }

    friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }

  private:
    std::size_t len_ = 0;
    char data_[N + 1] = {};
};

using ShortText = FixedText<255>;
