/*
 * Helpers shared by the SDP tests: conversion between std::string and Bytes with explicit lengths,
 * and reading a fixture as raw bytes.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "ovra/string/bytes.h"

namespace SdpTest {

// A null Ptr() is replaced by an empty literal, so std::string is not given a null pointer.
inline std::string text(const Ovra::Bytes& b) {
    return std::string(b.Ptr() ? b.Ptr() : "", b.Length());
}

inline Ovra::Bytes bytes(const std::string& s) {
    return Ovra::Bytes(s.data(), static_cast<int>(s.size()));
}

inline std::string readFile(const std::string& path) {
    // Binary mode keeps CRLF as stored.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace SdpTest
