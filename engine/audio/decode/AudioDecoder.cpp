/*
 * Decodes an encoded sound through libsndfile, which reads the caller's bytes by way of the Stream
 * callbacks instead of a file. Decode checks what the header says, then the size the data chunk
 * declares, and then copies frames out in chunks while counting them again, because a header can
 * claim more or less than the stream delivers. DecodeFile loads a file into memory and hands it to
 * Decode. The result is complete only when true comes back: a failure during or after the read
 * loop can leave samples in the output while its channel count is still 0.
 */
#include "engine/audio/decode/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/core/runtime/Format.h"

namespace eng {

namespace {

// A read-only stream over the bytes, for the codec library's virtual I/O.
struct MemoryStream {
    // Not owned: the caller's bytes must stay alive for as long as the codec handle that reads
    // them.
    std::span<const std::uint8_t> bytes;
    sf_count_t offset = 0;
};

sf_count_t StreamLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryStream*>(user)->bytes.size());
}

// Returns the new offset, or -1 for a target before the start; one past the end is held at the
// end. With 100 bytes, SEEK_END and -8 gives 92, while SEEK_CUR and +60 from 70 gives 100.
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    const auto size = static_cast<sf_count_t>(s->bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = s->offset;
    if (whence == SEEK_END) base = size;
    // Offsets are bounded by the input cap, so the sum cannot overflow.
    if (offset < -size - 1 || offset > size + 1) return -1;
    const sf_count_t target = base + offset;
    if (target < 0) return -1;
    s->offset = std::min(target, size);
    return s->offset;
}

// Near the end it delivers what is left, so asking for 50 bytes at offset 80 of 100 yields 20, and
// the next call yields 0.
sf_count_t StreamRead(void* destination, sf_count_t count, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    const auto size = static_cast<sf_count_t>(s->bytes.size());
    if (count <= 0 || s->offset >= size) return 0;
    const sf_count_t n = std::min(count, size - s->offset);
    std::memcpy(destination, s->bytes.data() + s->offset, static_cast<std::size_t>(n));
    s->offset += n;
    return n;
}

sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t StreamTell(void* user) { return static_cast<MemoryStream*>(user)->offset; }

// Reads a little-endian number by starting at its highest byte: the bytes 34 12 (hex) with size 2
// become 0x1234. There is no bounds check here, so callers first make sure that at + size lies
// inside the input.
std::uint64_t Le(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Compares four bytes with case, which is what tells "RIFF" from the Wave64 "riff"; a tag that
// would run past the end does not match.
bool Tag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// The data chunk of a RIFF, RF64 or Wave64 file: where it starts and how many bytes its header
// declares. The codec library quietly shortens a chunk that runs past the end of the input, so a
// truncated file or an absurd size claim is caught here. False for other formats or no data chunk.
bool DeclaredData(std::span<const std::uint8_t> bytes, std::uint64_t& start, std::uint64_t& declared) {
    const std::size_t size = bytes.size();
    if (size >= 12 && (Tag(bytes, 0, "RIFF") || Tag(bytes, 0, "RF64")) && Tag(bytes, 8, "WAVE")) {
        const bool rf64 = Tag(bytes, 0, "RF64");
        std::uint64_t ds64Data = 0;
        std::size_t at = 12;
        while (at + 8 <= size) {
            const std::uint64_t length = Le(bytes, at + 4, 4);
            // The ds64 chunk holds the 64-bit sizes of an RF64 file, the data size 8 bytes into
            // its body. It is remembered because it comes before the data chunk that needs it.
            if (rf64 && Tag(bytes, at, "ds64") && at + 24 <= size) ds64Data = Le(bytes, at + 16, 8);
            if (Tag(bytes, at, "data")) {
                start = at + 8;
                // In RF64 a 32-bit length of all ones means that the real size is the one in ds64.
                declared = rf64 && length == 0xFFFFFFFFu ? ds64Data : length;
                return true;
            }
            // Chunks are padded to an even length: one at 12 with 5 bytes of body puts the next at
            // 12 + 8 + 5 + 1 = 26. The length came from 32 bits, so this 64-bit sum cannot wrap.
            const std::uint64_t next = at + 8 + length + (length & 1);
            if (next > size) return false;
            at = static_cast<std::size_t>(next);
        }
        return false;
    }
    // Wave64: 16-byte chunk ids whose first four bytes name them, then a 64-bit size that includes the
    // 24-byte chunk header.
    if (size >= 40 && Tag(bytes, 0, "riff") && Tag(bytes, 24, "wave")) {
        // The first chunk follows a 16-byte id, an 8-byte file size and the 16-byte wave id.
        std::size_t at = 40;
        while (at + 24 <= size) {
            const std::uint64_t length = Le(bytes, at + 16, 8);
            // The size counts its own header, so a smaller one is malformed; a size of 0 would
            // also keep the loop on the same chunk.
            if (length < 24) return false;
            if (Tag(bytes, at, "data")) {
                start = at + 24;
                declared = length - 24;
                return true;
            }
            // Checked before rounding, which would wrap a size near 2^64 to 0 and never move on.
            if (length > size - at) return false;
            // Wave64 chunks are aligned to 8 bytes, so a length of 30 occupies 32.
            const std::uint64_t padded = (length + 7) & ~std::uint64_t{7};
            if (padded > size - at) return false;
            at += static_cast<std::size_t>(padded);
        }
    }
    return false;
}

// Size of one frame as stored, for example 6 bytes for 24-bit stereo. It is 0 for encodings
// without a fixed frame size, and Decode then skips the frame count taken from the data chunk.
int BytesPerFrame(const SF_INFO& info) {
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return info.channels;
        case SF_FORMAT_PCM_16:
            return 2 * info.channels;
        case SF_FORMAT_PCM_24:
            return 3 * info.channels;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4 * info.channels;
        case SF_FORMAT_DOUBLE:
            return 8 * info.channels;
        default:
            return 0;
    }
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

bool AudioDecoder::Decode(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    out = DecodedAudio{};
    if (bytes.size() > kMaxInputBytes) {
        error = Format("{0} bytes exceed the limit of {1}", bytes.size(), kMaxInputBytes);
        return false;
    }
    if (bytes.empty()) {
        error = "no data";
        return false;
    }
    // Declared before the handle so that it is destroyed after it: the library keeps a pointer to
    // this stream until sf_close.
    MemoryStream stream{bytes, 0};
    SF_VIRTUAL_IO io{StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
    // libsndfile expects the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &stream));
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = Format("{0} channels (1 or 2 are supported)", info.channels);
        return false;
    }
    if (info.samplerate < kMinFrequency || info.samplerate > kMaxFrequency) {
        error = Format("a rate of {0} Hz (8000-192000 are supported)", info.samplerate);
        return false;
    }
    // At 48000 Hz the limit is 600 × 48000 = 28,800,000 frames.
    const sf_count_t maxFrames = static_cast<sf_count_t>(kMaxSeconds) * info.samplerate;
    // SF_COUNT_MAX marks a length the library does not know; such a stream is held to the limit by
    // the running total in the read loop.
    if (info.frames > maxFrames && info.frames != SF_COUNT_MAX) {
        error = Format("the header claims {0} frames, over the limit of {1}", info.frames, maxFrames);
        return false;
    }
    std::uint64_t dataStart = 0, dataBytes = 0;
    if (DeclaredData(bytes, dataStart, dataBytes)) {
        const int frameBytes = BytesPerFrame(info);
        // Dividing the declared bytes, rather than multiplying the limit, keeps a huge 64-bit
        // claim from overflowing.
        if (frameBytes > 0 &&
            dataBytes / static_cast<std::uint64_t>(frameBytes) > static_cast<std::uint64_t>(maxFrames)) {
            error = Format("the header claims {0} frames, over the limit of {1}",
                           dataBytes / static_cast<std::uint64_t>(frameBytes), maxFrames);
            return false;
        }
        // DeclaredData returns a start inside the input, so the subtraction cannot wrap. A
        // 1044-byte file with data at 44 has room for 1000 bytes; a declared 1200 is refused.
        if (dataBytes > bytes.size() - dataStart) {
            error = Format("truncated: the header declares {0} bytes of audio, {1} are present", dataBytes,
                           bytes.size() - dataStart);
            return false;
        }
    }
    // Integer encodings then arrive scaled to -1..1, as float ones normally are.
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);

    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0) break;
        total += got;
        // Tested before the append, so the sample vector never holds more than the limit even if
        // the header understated the length.
        if (total > maxFrames) {
            error = Format("more than {0} seconds of audio", kMaxSeconds);
            return false;
        }
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    // A read returns no frames both at the end and on an error; the handle's error state tells the
    // two apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        error = sf_strerror(file.get());
        return false;
    }
    if (total == 0) {
        error = "no audio frames";
        return false;
    }
    // Catches a short stream in formats that DeclaredData does not recognise, such as FLAC, when
    // their header gives a frame count.
    if (info.frames != SF_COUNT_MAX && total < info.frames) {
        error = Format("truncated: {0} of {1} frames", total, info.frames);
        return false;
    }
    out.channels = info.channels;
    out.frequency = info.samplerate;
    return true;
}

// The size is checked before the buffer is allocated, so an oversized file costs no memory.
bool AudioDecoder::DecodeFile(const std::string& path, DecodedAudio& out, std::string& error) {
    std::error_code failure;
    const auto size = std::filesystem::file_size(path, failure);
    if (failure) {
        error = Format("cannot read the file: {0}", failure.message());
        return false;
    }
    if (size > kMaxInputBytes) {
        error = Format("{0} bytes exceed the limit of {1}", size, kMaxInputBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank after its size was taken fails here as a short read. An empty one passes,
    // and Decode reports that it has no data.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return false;
    }
    return Decode(bytes, out, error);
}

}  // namespace eng
