// Benchmark input: compiler output as gm2 writes it through the adapter, up to a size.
#pragma once

#include <cstddef>
#include <string>

// One message a line, some with accented letters in Windows-1252.
inline std::string compilerOutput(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 128);
    for (int line = 1; text.size() < bytes; ++line) {
        text += "Modulo" + std::to_string(line % 97) + ".mod:" + std::to_string(line) + ":" + std::to_string(line % 80)
                + (line % 5 ? ": error: expecting one of: ';' 'END' '|'\n" : ": aviso: variable sin uso: a\xF1o\n");
    }
    text.resize(bytes);
    return text;
}
