/*
 * Makes image files in memory, as byte strings, for the tests. PNGs with 16-bit or palette samples
 * are put together by hand: chunks with their checksums around a zlib stream that compresses
 * nothing. The 8-bit PNG, BMP and JPEG files come from stb, the WebP ones from libwebp, and all of
 * these are copied into a string the caller owns. Two functions work on a finished file instead,
 * one overwriting the size its header claims and one inserting a chunk, and both rely on fixed
 * byte offsets in the formats.
 */
#include "support/ImageFiles.h"

#include <stb_image_write.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

namespace tdl::test {

namespace {

// The CRC-32 that PNG puts at the end of each chunk, one table lookup per byte. The table is built
// on the first call and kept. The register starts as all ones and is inverted at the end: the four
// letters "IEND" alone give 0xAE426082.
std::uint32_t Crc32(const std::string& bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Bits leave at the low end, so the polynomial is in its reflected form.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. `type` must have four letters, so a chunk is 12 bytes longer than its data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    out += typed;
    PutBigEndian(out, Crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string StoredZlib(const std::string& raw) {
    // The first byte names deflate with a 32 KiB window; the second makes the pair, read as 0x7801
    // = 30721, a multiple of 31, which zlib readers check.
    std::string out = "\x78\x01";
    std::size_t offset = 0;
    // A stored block's length field has 16 bits, so 70000 bytes become blocks of 65535 and 4465.
    // The test stands at the end so that empty input still gets one final block of length 0.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - offset, 0xFFFF);
        const bool last = offset + length == raw.size();
        // The lowest bit marks the final block and the next two, both 0, mean "stored"; the rest
        // pads to a whole byte.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        // The length is repeated with its bits inverted, low byte first again: 5 is written as 05
        // 00 FA FF.
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed bytes: `a` sums the bytes from 1 on and `b` sums the values of
    // `a`. A single byte 1 gives a = 2 and b = 2, written as 00 02 00 02.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

// Overwrites `bytes` bytes in place, so the file must already reach that far; higher bits of the
// value are dropped. For two bytes the shifts are 8, 0 in big-endian order and 0, 8 otherwise.
void PutAt(std::string& file, std::size_t at, std::uint32_t value, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        file[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
    }
}

// The callback of the stb writers, which may hand over a file in several parts; `context` is the
// string that collects them.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A PNG file of the header's fields, the chunks between header and data, and the rows of
// samples (each row `rowBytes` long, without its filter byte).
std::string RawPng(int width, int height, char bitDepth, char colourType, const std::string& chunks,
                   const std::string& rows, std::size_t rowBytes) {
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // Compression, filter and interlace method, all 0, complete the 13 header bytes. The braces
    // build the string from single characters, so the zeros stay in it.
    header += std::string{bitDepth, colourType, 0, 0, 0};
    std::string raw;
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        raw.push_back(0);  // no filter
        raw.append(rows, row * rowBytes, rowBytes);
    }
    std::string file = "\x89PNG\r\n\x1a\n";
    PutChunk(file, "IHDR", header);
    // Palette and transparency have to stand before the image data, hence this place.
    file += chunks;
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", "");
    return file;
}

}  // namespace

// PNG stores samples high byte first: 0x1234 becomes 12 34. `channels` must be 1 to 4, as it
// indexes the table of colour types, whose entry 0 is a filler.
std::string Png16(int width, int height, int channels, const std::vector<std::uint16_t>& samples) {
    static constexpr char kColourType[] = {0, 0, 4, 2, 6};  // by channel count
    std::string rows;
    for (const std::uint16_t sample : samples) {
        rows.push_back(static_cast<char>(sample >> 8));
        rows.push_back(static_cast<char>(sample & 0xFF));
    }
    return RawPng(width, height, 16, kColourType[channels], "", rows, static_cast<std::size_t>(width * channels * 2));
}

std::string PngPalette(int width, int height, const std::vector<std::array<std::uint8_t, 4>>& palette,
                       const std::vector<std::uint8_t>& indices) {
    constexpr char kPaletteColourType = 3;
    std::string colours, alphas;
    for (const auto& entry : palette) {
        colours.append({static_cast<char>(entry[0]), static_cast<char>(entry[1]), static_cast<char>(entry[2])});
        alphas.push_back(static_cast<char>(entry[3]));
    }
    std::string chunks;
    PutChunk(chunks, "PLTE", colours);
    // The alphas follow the colours, as PNG demands, and are left out when each one is 255.
    if (alphas.find_first_not_of('\xFF') != std::string::npos) PutChunk(chunks, "tRNS", alphas);
    return RawPng(width, height, 8, kPaletteColourType, chunks, std::string(indices.begin(), indices.end()),
                  static_cast<std::size_t>(width));
}

std::string Png8(int width, int height, int channels, const std::vector<std::uint8_t>& samples) {
    std::string file;
    stbi_write_png_to_func(Append, &file, width, height, channels, samples.data(), width * channels);
    return file;
}

std::string Bmp8(int width, int height, int channels, const std::vector<std::uint8_t>& samples) {
    std::string file;
    stbi_write_bmp_to_func(Append, &file, width, height, channels, samples.data());
    return file;
}

// Even at quality 100 JPEG is lossy, so decoded samples may differ a little from those given.
std::string Jpeg8(int width, int height, int channels, const std::vector<std::uint8_t>& samples) {
    std::string file;
    stbi_write_jpg_to_func(Append, &file, width, height, channels, samples.data(), 100);
    return file;
}

std::string WebP8(int width, int height, int channels, const std::vector<std::uint8_t>& samples) {
    std::uint8_t* output = nullptr;
    // Any channel count but 4 is read as rows of three bytes per pixel.
    const std::size_t size = channels == 4 ? WebPEncodeLosslessRGBA(samples.data(), width, height, width * 4, &output)
                                           : WebPEncodeLosslessRGB(samples.data(), width, height, width * 3, &output);
    std::string file(reinterpret_cast<const char*>(output), size);
    // The encoder allocated the buffer, so its own function frees it, after the copy.
    WebPFree(output);
    return file;
}

std::string AnimatedWebP(int width, int height, const std::vector<std::uint8_t>& first,
                         const std::vector<std::uint8_t>& second) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(WebPAnimEncoderNew(width, height, &options),
                                                                         WebPAnimEncoderDelete);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    int timestamp = 0;
    for (const auto* frame : {&first, &second}) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        // Makes the import fill the ARGB plane, which lossless coding works on, instead of YUV.
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        WebPPictureImportRGBA(&picture, frame->data(), width * 4);
        WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += 100;
    }
    // A null frame ends the animation. The timestamps 0, 100 and this 200 let each frame last 100
    // ms; without the last one the second frame's duration would not be given.
    WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder.get(), &data);
    std::string file(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    return file;
}

std::vector<std::uint8_t> BytesOf(const platform::Image& image) { return {image.Bytes().begin(), image.Bytes().end()}; }

std::string WithPrivateChunk(std::string png, std::size_t bytes) {
    // After the signature and the header chunk (length, type, 13 bytes, CRC). The type's
    // lower-case first letter makes the chunk one a reader may skip.
    constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    std::string chunk;
    // Length and checksum are written as for other chunks. Ten bytes of data make the file 22
    // bytes longer, and nothing else needs changing, since PNG holds no file offsets.
    PutChunk(chunk, "tdLz", std::string(bytes, '\0'));
    png.insert(kAfterHeader, chunk);
    return png;
}

// Picks the format by the file's first bytes; what matches none of the three signatures is taken
// for a JPEG.
std::string ClaimingSize(std::string file, std::uint32_t width, std::uint32_t height) {
    const auto startsWith = [&](std::string_view magic) { return file.compare(0, magic.size(), magic) == 0; };
    if (startsWith("\x89PNG")) {
        // IHDR's data follows the signature and the chunk's length and type.
        PutAt(file, 16, width, 4, true);
        PutAt(file, 20, height, 4, true);
    } else if (startsWith("BM")) {
        // BITMAPINFOHEADER's width and height follow the 14-byte file header and its own size.
        PutAt(file, 18, width, 4, false);
        PutAt(file, 22, height, 4, false);
    } else if (startsWith("RIFF")) {
        // The lossless bitstream's first 28 bits after its signature: width - 1, height - 1.
        constexpr std::size_t kSizeBits = 21;
        std::uint32_t bits = 0;
        std::memcpy(&bits, file.data() + kSizeBits, sizeof bits);
        // Each side takes 14 bits and the top four bits (alpha and version) are kept. A size of 3
        // by 2 gives 2 | 1 << 14 = 16386.
        bits = (bits & ~0x0FFFFFFFu) | ((width - 1) & 0x3FFFu) | (((height - 1) & 0x3FFFu) << 14);
        std::memcpy(file.data() + kSizeBits, &bits, sizeof bits);
    } else {
        // A baseline JPEG's frame header: marker, length, precision, then height and width.
        const std::size_t frame = file.find("\xFF\xC0");
        PutAt(file, frame + 5, height, 2, true);
        PutAt(file, frame + 7, width, 2, true);
    }
    return file;
}

}  // namespace tdl::test
