/*
 * Computes a SHA-256 digest in one call, with nothing kept between calls. sha256Hex feeds the
 * message byte by byte into a 64-byte block, and each full block goes to compress, which folds it
 * into eight running words. The padding takes the same path as the message, so the final length
 * byte is what sets off the last compression. The words hold the digest only after that, when they
 * are printed.
 */
#include "tests/support/sha256.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

namespace rilvo::test {
namespace {

using Word = std::uint32_t;
using State = std::array<Word, 8>;
using Block = std::array<std::uint8_t, 64>;

/// The fractional parts of the cube roots of the first 64 primes.
constexpr std::array<Word, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

/// The fractional parts of the square roots of the first 8 primes.
constexpr State kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Updates `state` in place from the words that the previous block left, so blocks must come in
// message order.
void compress(State& state, const Block& block) {
    std::array<Word, 64> schedule{};
    for (std::size_t index = 0; index < 16; ++index) {
        // Widened before the shift, the bytes stay unsigned: 61 62 63 80 in hexadecimal become
        // 0x61626380.
        schedule[index] = Word{block[4 * index]} << 24 | Word{block[4 * index + 1]} << 16 |
                          Word{block[4 * index + 2]} << 8 | Word{block[4 * index + 3]};
    }
    // Entry 16 reads entries 0, 1, 9 and 14, so the sixteen words of the block must be loaded
    // first. Sums wrap at 32 bits, as the algorithm needs.
    for (std::size_t index = 16; index < 64; ++index) {
        const Word early = schedule[index - 15];
        const Word late = schedule[index - 2];
        const Word sigma0 = std::rotr(early, 7) ^ std::rotr(early, 18) ^ (early >> 3);
        const Word sigma1 = std::rotr(late, 17) ^ std::rotr(late, 19) ^ (late >> 10);
        schedule[index] = schedule[index - 16] + sigma0 + schedule[index - 7] + sigma1;
    }
    // These are copies: `state` keeps its old words for the addition after the rounds.
    auto [a, b, c, d, e, f, g, h] = state;
    for (std::size_t index = 0; index < 64; ++index) {
        const Word sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
        const Word choice = (e & f) ^ (~e & g);
        const Word first = h + sum1 + choice + kRoundConstants[index] + schedule[index];
        const Word sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
        const Word majority = (a & b) ^ (a & c) ^ (b & c);
        const Word second = sum0 + majority;
        // Going from h down to a, each word takes its neighbour before that one is overwritten; e
        // needs the old d, and b the old a.
        h = g;
        g = f;
        f = e;
        e = d + first;
        d = c;
        c = b;
        b = a;
        a = first + second;
    }
    const State rounds = {a, b, c, d, e, f, g, h};
    for (std::size_t index = 0; index < state.size(); ++index) state[index] += rounds[index];
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
    State state = kInitialState;
    Block block{};
    std::size_t filled = 0;
    const auto put = [&](std::uint8_t byte) {
        block[filled++] = byte;
        // Between calls `filled` stays below 64. The block is not cleared, as every byte is
        // overwritten before the next compression.
        if (filled < block.size()) return;
        compress(state, block);
        filled = 0;
    };
    // Where char is signed, the cast turns a negative letter back into its byte from 128 to 255.
    for (const char letter : bytes) put(static_cast<std::uint8_t>(letter));

    // A single one bit, zeros up to the last 8 bytes of a block, and the length in bits, big-endian.
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // After 55 bytes the marker leaves exactly 8 places and no zeros follow. After 60 it lands too
    // late, so zeros finish that block and fill 56 places of another.
    put(0x80);
    while (filled != block.size() - 8) put(0);
    for (int shift = 56; shift >= 0; shift -= 8) put(static_cast<std::uint8_t>(bits >> shift));

    std::string hex;
    // The padding to eight digits keeps leading zeros, without which the digest could be shorter
    // than 64.
    for (const Word word : state) hex += fmt::format("{:08x}", word);
    return hex;
}

}  // namespace rilvo::test
