// Small fixtures shared by the unit tests: a clean compiler state per test and
// redirection of the compiler's source, assembly and console streams.
#pragma once

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "codegen/emit.h"
#include "compiler/compile.h"
#include "lexer/lexer.h"
#include "main/streams.h"
#include "symtab/scope.h"

namespace unit {

// Points a stream at another buffer for the lifetime of the object.
class stream_redirect {
public:
    stream_redirect(std::ios& stream, std::streambuf* buffer) : stream_(stream), saved_(stream.rdbuf(buffer)) {}
    ~stream_redirect() { stream_.rdbuf(saved_); }
    stream_redirect(const stream_redirect&) = delete;
    stream_redirect& operator=(const stream_redirect&) = delete;

private:
    std::ios& stream_;
    std::streambuf* saved_;
};

// Every global of the compiler back to its start state before and after a test.
class compiler_test : public ::testing::Test {
protected:
    void SetUp() override { compiler_reset(); }
    void TearDown() override { compiler_reset(); }
};

// Collects what the compiler writes as assembly.
class assembly_capture {
public:
    assembly_capture() : redirect_(outfile, &buffer_) {}
    std::string text() const {
        flush_output();
        return buffer_.str();
    }

private:
    std::stringbuf buffer_{std::ios::out};
    stream_redirect redirect_;
};

// Collects what the compiler writes on the console (the symbol table listings).
class console_capture {
public:
    console_capture() : redirect_(*compiler_console_output, &buffer_) {}
    std::string text() const { return buffer_.str(); }

private:
    std::stringbuf buffer_{std::ios::out};
    stream_redirect redirect_;
};

// Scanner tests: the source comes from a string, and identifiers are
// declared globally unless a test sets the flags otherwise.
class scanner_test : public compiler_test {
protected:
    void SetUp() override {
        compiler_test::SetUp();
        saved_source_ = infile.rdbuf(&source_);
        global = true;
        addmode = true;
    }
    void TearDown() override {
        parserlex_destroy();
        infile.rdbuf(saved_source_);
        infile.clear();
        compiler_test::TearDown();
    }
    void feed(std::string text) { source_.str(std::move(text)); }
    // Characters of the source not yet taken by the scanner.
    std::streamsize unread() { return source_.in_avail(); }

private:
    std::stringbuf source_{std::ios::in};
    std::streambuf* saved_source_ = nullptr;
};

}  // namespace unit
