#pragma once

// Byte-to-Unicode tables of the single-byte code pages this layer converts itself (bytes 0x80 to
// 0xFF; the lower half is ASCII in all of them).

struct SingleByteTable
{
    unsigned codePage;
    char16_t high[128];
};

const SingleByteTable *FindSingleByteTable(unsigned codePage);

// The byte for c in table, or "?" when the code page has none.
char EncodeSingleByteChar(const SingleByteTable &table, char16_t c);
