/*
 * Computes SHA-256 digests of byte strings and of whole files, choosing once per process between
 * the processor's SHA instructions and the portable rounds. A Sha256 object takes input through
 * add, which hands whole 64-byte blocks straight to compress and keeps only partial blocks in its
 * own buffer. hex pads the message and formats the eight state words. compress sends every block
 * either to compress_with_instructions or to compress_block, and both update the same state array
 * h_. digest_file streams a file through one Sha256 in 64 KiB reads and records the byte count and
 * the read outcome next to the digest.
 */
#include "output/file_hash.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
// Defined only for GCC-compatible x86-64 builds. Elsewhere processor_has_sha is the constant
// false, and compress always runs the portable rounds.
#define LOTREMA_SHA_INSTRUCTIONS 1
#endif

namespace lotrema {

namespace {

// The SHA-256 round constants, one per round. The instruction path reads them four at a time,
// kRound[4g..4g+3] for group g.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Right rotation. Callers pass n from 2 to 25, never 0, so the left shift by 32 - n stays below
// 32.
std::uint32_t rotr(std::uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

#ifdef LOTREMA_SHA_INSTRUCTIONS
// The processor's SHA-256 instructions (with SSSE3 and SSE4.1), present on
// most x86-64 processors of the last years: several times faster than the
// portable rounds, which matters for wave files of many megabytes. State
// words are kept in the order the instructions want (ABEF, CDGH).
bool processor_has_sha() {
  unsigned a, b, c, d;
  // CPUID leaf 1 reports SSSE3 in ECX bit 9 and SSE4.1 in bit 19. Leaf 7 subleaf 0 reports SHA in
  // EBX bit 29. If either leaf is missing, there are no instructions.
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  const bool sha = (b & (1u << 29)) != 0;
  return ssse3 && sse41 && sha;
}

// Runs `blocks` 64-byte blocks through the rounds with the SHA intrinsics. It reads and writes
// state in the A..H order of h_, and the shuffles before and after the loop convert to and from
// the paired layout the round instruction works on.
__attribute__((target("sha,ssse3,sse4.1"))) void compress_with_instructions(
    std::uint32_t* state, const unsigned char* data, std::size_t blocks) {
  // Shuffle mask that reverses the bytes inside each 32-bit lane, turning the big-endian message
  // words into the lane values the rounds expect.
  const __m128i byte_order = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  __m128i state1 =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);  // ABEF
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);       // CDGH
  for (std::size_t k = 0; k < blocks; ++k, data += 64) {
    const __m128i abef = state0, cdgh = state1;
    __m128i w[4];  // the message words of the last four groups of rounds
    // Each of the 16 groups covers four rounds, 64 in all. Groups 0 to 3 load message words
    // directly; later groups derive four new words from the previous sixteen held in the ring w.
    for (int g = 0; g < 16; ++g) {
      __m128i words;
      if (g < 4) {
        words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)),
                                 byte_order);
      } else {
        const __m128i& w4 = w[g % 4];  // words t-16 .. t-13
        const __m128i& w3 = w[(g + 1) % 4];
        const __m128i& w2 = w[(g + 2) % 4];
        const __m128i& w1 = w[(g + 3) % 4];  // words t-4 .. t-1
        // msg1 adds sigma0 of words t-15..t-12 to words t-16..t-13. Adding words t-7..t-4 (the
        // alignr of w1 and w2), then msg2's sigma1 over the newest words, completes words t..t+3.
        words = _mm_sha256msg1_epu32(w4, w3);
        words = _mm_add_epi32(words, _mm_alignr_epi8(w1, w2, 4));
        words = _mm_sha256msg2_epu32(words, w1);
      }
      // Overwrites the slot of words t-16..t-13, which group g+1 no longer needs.
      w[g % 4] = words;
      __m128i msg = _mm_add_epi32(
          words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound.data() + 4 * g)));
      // rnds2 performs two rounds with the low two words of msg. Shuffle 0x0E moves the high two
      // down for the next two rounds, so each group advances four rounds.
      state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
      msg = _mm_shuffle_epi32(msg, 0x0E);
      state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
    }
    // Feed-forward: the state from before this block is added back, as the compression function
    // requires.
    state0 = _mm_add_epi32(state0, abef);
    state1 = _mm_add_epi32(state1, cdgh);
  }
  tmp = _mm_shuffle_epi32(state0, 0x1B);        // FEBA
  state1 = _mm_shuffle_epi32(state1, 0xB1);     // DCHG
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
  state1 = _mm_alignr_epi8(state1, tmp, 8);     // ABEF
  // Stores the words back in the A..H order h_ keeps, so the portable rounds and hex continue from
  // the same array.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), state1);
}
#else
bool processor_has_sha() {
  return false;
}
#endif

// Streaming SHA-256 state. instructions selects the compression path and is only set where
// processor_has_sha returned true. hex appends the padding to the running state before reading it.
class Sha256 {
 public:
  explicit Sha256(bool instructions) : instructions_(instructions) {}

  // Whole blocks go to the compression straight from the data; only the
  // pieces of a block at either end are gathered in block_.
  void add(const unsigned char* data, std::size_t n) {
    // total_ counts bytes given to add. hex reads it for the length field before adding its own
    // padding, so the padding is not counted in that length.
    total_ += n;
    if (fill_ > 0) {
      // A partly filled block is topped up first. Example: with fill_ 60 and n 10, take is 4, the
      // block is compressed, and the other 6 bytes go to the tail below.
      const std::size_t take = std::min<std::size_t>(64 - fill_, n);
      std::memcpy(block_.data() + fill_, data, take);
      fill_ += take;
      data += take;
      n -= take;
      // Input ran out before the block was full; the bytes wait in block_ for the next add.
      if (fill_ < 64) return;
      compress(block_.data(), 1);
      fill_ = 0;
    }
    const std::size_t blocks = n / 64;
    if (blocks > 0) compress(data, blocks);
    data += 64 * blocks;
    n -= 64 * blocks;
    // The tail is shorter than 64 bytes. fill_ is 0 here, so the tail starts the buffer.
    std::memcpy(block_.data(), data, n);
    fill_ = n;
  }
  std::string hex() {
    // The padding: a one bit, zeros up to 56 bytes into a block, and the
    // length in bits, big-endian.
    const std::uint64_t bits = total_ * 8;
    std::array<unsigned char, 72> pad{};
    pad[0] = 0x80;
    // Sized so that the 0x80 byte, the zeros and the 8 length bytes end exactly on a block
    // boundary. fill_ 10 gives 45 zeros (10+1+45+8 = 64). fill_ 56 gives 63 zeros (56+72 = 128),
    // which is why pad holds 72 bytes.
    const std::size_t zeros = (fill_ < 56 ? 56 - fill_ : 120 - fill_) - 1;
    // Length in bits, big-endian: byte k takes bits 63-8k down to 56-8k.
    for (int k = 0; k < 8; ++k) {
      pad[1 + zeros + static_cast<std::size_t>(k)] =
          static_cast<unsigned char>(bits >> (56 - 8 * k));
    }
    add(pad.data(), 1 + zeros + 8);
    std::string out;
    char buf[9];
    // Eight state words, each as 8 lower-case hex digits, for 64 characters in all.
    for (std::uint32_t v : h_) {
      std::snprintf(buf, sizeof buf, "%08x", v);
      out += buf;
    }
    return out;
  }

 private:
  void compress(const unsigned char* data, std::size_t blocks) {
#ifdef LOTREMA_SHA_INSTRUCTIONS
    if (instructions_) {
      compress_with_instructions(h_.data(), data, blocks);
      return;
    }
#endif
    for (std::size_t k = 0; k < blocks; ++k) compress_block(data + 64 * k);
  }

  // One block on the portable path: expand 16 big-endian words into the 64-word schedule, run 64
  // rounds on copies of the state, then add the copies back.
  void compress_block(const unsigned char* block) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t)
      w[t] = (std::uint32_t(block[4 * t]) << 24) | (std::uint32_t(block[4 * t + 1]) << 16) |
             (std::uint32_t(block[4 * t + 2]) << 8) | std::uint32_t(block[4 * t + 3]);
    for (int t = 16; t < 64; ++t) {
      const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
      const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6],
                  h = h_[7];
    for (int t = 0; t < 64; ++t) {
      const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
      const std::uint32_t ch = (e & f) ^ (~e & g);
      const std::uint32_t t1 = h + s1 + ch + kRound[static_cast<std::size_t>(t)] + w[t];
      const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
      const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
      const std::uint32_t t2 = s0 + maj;
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    h_[5] += f;
    h_[6] += g;
    h_[7] += h;
  }

  // The SHA-256 initial hash state. sha256_hex and digest_file each build a fresh object, so every
  // digest starts from here.
  std::array<std::uint32_t, 8> h_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // Partial block awaiting more input; only its first fill_ bytes are meaningful.
  std::array<unsigned char, 64> block_{};
  std::size_t fill_ = 0;
  std::uint64_t total_ = 0;
  bool instructions_;
};

}  // namespace

// Probed once per process; the static keeps later calls from repeating CPUID.
bool sha256_instructions_available() {
  static const bool available = processor_has_sha();
  return available;
}

std::string sha256_hex(std::string_view bytes, bool portable) {
  // portable forces the C++ rounds even where the instructions are present.
  Sha256 h(!portable && sha256_instructions_available());
  h.add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return h.hex();
}

FileDigest digest_file(const std::string& name) {
  FileDigest d;
  std::ifstream in(name, std::ios::binary);
  // For a file that cannot be opened, read stays false, bytes stays 0 and sha256 stays empty.
  if (!in.is_open()) return d;
  Sha256 h(sha256_instructions_available());
  std::vector<char> buf(1 << 16);
  // A short final read sets the fail state, but gcount still reports its bytes, so they are hashed
  // before the loop ends.
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    h.add(reinterpret_cast<const unsigned char*>(buf.data()), static_cast<std::size_t>(got));
    d.bytes += static_cast<std::uintmax_t>(got);
  }
  // Reaching end of file sets eof and fail but not bad, so read is true unless an actual read
  // error occurred.
  d.read = !in.bad();
  d.sha256 = h.hex();
  return d;
}

}  // namespace lotrema
