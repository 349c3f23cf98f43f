#pragma once

// A table row for an editing operation that must fail: its error's kind and text, and the proof that it
// left the lines and the views as they were.

#include "model_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test_support {

struct ErrorCase {
    const char* what;
    std::string file;
    std::function<void(vantrel::Vantrel&)> operation;
    bool key_error;
    std::string message;
};

inline void expect_error_changes_nothing(const ErrorCase& c, const std::string& keyattr = "PublicKey")
{
    vantrel::Vantrel m("/nonexistent/test.conf", keyattr);
    m.lines = split(c.file);
    m.invalidate_data();
    const auto lines_before = m.lines;
    const auto peers_before = m.get_peer_records(true, true);
    try {
        c.operation(m);
        ADD_FAILURE() << c.what << ": no error";
    } catch (const vantrel::KeyError& error) {
        EXPECT_TRUE(c.key_error) << c.what;
        EXPECT_EQ(std::string(error.what()), c.message) << c.what;
    } catch (const vantrel::ValueError& error) {
        EXPECT_FALSE(c.key_error) << c.what;
        EXPECT_EQ(std::string(error.what()), c.message) << c.what;
    }
    EXPECT_EQ(m.lines, lines_before) << c.what;
    EXPECT_EQ(m.get_peer_records(true, true), peers_before) << c.what;
}

} // namespace test_support
