#pragma once
// Numbers as the export writes them, byte for byte what std::to_chars writes for them,
// only faster for the values a log holds.
namespace csvexport {

// A 2-byte integer: at most 6 characters are written at p.
char* PutInt(char* p, int value);

// A single's shortest text that reads back as the same single, without an exponent, as
// std::to_chars(p, end, value, std::chars_format::fixed) writes it: at most 48 characters.
char* PutSingle(char* p, float value);

}  // namespace csvexport
