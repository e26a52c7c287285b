/*
 * Reads a replay file into memory, checks its structure from start to end, and then hands it out
 * one frame at a time. Load reads the bytes and Parse walks them: magic, format version, header,
 * then the records up to the end record, whose frame count and checksum must match. A file is
 * returned only when these checks have passed, so NextFrame decodes records without testing their
 * lengths again. It keeps its place in cursor, a byte offset that moves forward from the first
 * record after the header.
 */
#include "app/ReplayFile.h"

#include "app/ReplayRecorder.h"
#include "engine/platform/Application.h"
#include "engine/platform/BoundedFile.h"

#include <cmath>
#include <cstring>

namespace fc {
namespace {

constexpr std::uint32_t maxHeaderText = 1u << 20;

// Reads values from the bytes; any read past the end marks the reader short.
struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
    bool shortRead = false;

    bool Take(void* out, std::size_t size) {
        // The position never passes the end of the bytes, so the subtraction cannot wrap. Once a
        // read has failed the later ones fail too, so a caller can read several values and test
        // shortRead once.
        if (shortRead || bytes.size() - at < size) {
            shortRead = true;
            return false;
        }
        std::memcpy(out, bytes.data() + at, size);
        at += size;
        return true;
    }
    template <class T>
    T Value() {
        T v{};
        Take(&v, sizeof v);
        return v;
    }
    // False for a length no header holds (damage); a short read shows in shortRead.
    bool Text(std::string& out) {
        const auto n = Value<std::uint32_t>();
        if (shortRead) return true;
        // Tested before the bytes left, so an absurd length counts as damage and not as a
        // truncated file.
        if (n > maxHeaderText) return false;
        if (bytes.size() - at < n) {
            shortRead = true;
            return true;
        }
        out.assign(bytes, at, n);
        at += n;
        return true;
    }
};

bool ReadStore(Reader& r, PrefMap& store) {
    const auto count = r.Value<std::uint32_t>();
    // Testing shortRead ends the loop at the first missing byte, however large a count the file
    // claims.
    for (std::uint32_t i = 0; i < count && !r.shortRead; ++i) {
        std::string key;
        if (!r.Text(key)) return false;
        // The type byte is the variant index the recorder wrote: 0 for an int32, 1 for a float, 2
        // for a string. With another one the length of the value is unknown, so reading cannot go
        // on.
        const auto type = r.Value<std::uint8_t>();
        if (type == 0) store[key] = r.Value<std::int32_t>();
        else if (type == 1) store[key] = r.Value<float>();
        else if (type == 2) {
            std::string value;
            if (!r.Text(value)) return false;
            store[key] = std::move(value);
        } else if (!r.shortRead) return false;
    }
    return true;
}

bool ReadHeader(Reader& r, ReplayHeader& h) {
    if (!r.Text(h.buildVersion)) return false;
    h.seed = r.Value<std::uint32_t>();
    h.startUnixMs = r.Value<std::int64_t>();
    if (!r.Text(h.scene)) return false;
    h.memoryMb = r.Value<std::int32_t>();
    const auto flags = r.Value<std::uint8_t>();
    h.waitsForServices = (flags & 1) != 0;
    h.headless = (flags & 2) != 0;
    if (!r.Text(h.commandLine)) return false;
    return ReadStore(r, h.store);
}

// Sizes of the records after their tag.
constexpr std::size_t clickBytes = 8;
constexpr std::size_t frameBytes = 4;
// 15 bytes: kind, id, down, phase, x and y at offsets 0, 1, 5, 6, 7 and 11. ValidEvent, NextFrame
// and the recorder's OnInputFrame must agree on this layout.
constexpr std::size_t eventBytes = 1 + 4 + 1 + 1 + 4 + 4;

// The position is the byte after the tag, and the caller has made sure that eventBytes follow it.
// Kind Text is refused because text has a record of its own. The range checks keep the enum casts
// in NextFrame within known values.
bool ValidEvent(const std::string& bytes, std::size_t at) {
    const auto kind = static_cast<std::uint8_t>(bytes[at]);
    const auto phase = static_cast<std::uint8_t>(bytes[at + 6]);
    float x = 0, y = 0;
    std::memcpy(&x, bytes.data() + at + 7, 4);
    std::memcpy(&y, bytes.data() + at + 11, 4);
    return kind <= static_cast<std::uint8_t>(InputEvent::lastKind) && kind != static_cast<std::uint8_t>(InputEvent::Kind::Text) &&
           phase <= static_cast<std::uint8_t>(TouchPhase::Canceled) && std::isfinite(x) && std::isfinite(y);
}

}  // namespace

std::optional<ReplayFile> ReplayFile::Load(const std::string& path, std::string& why) {
    std::optional<std::string> bytes = ReadBoundedFile(path, maxBytes, why);
    if (!bytes) return std::nullopt;
    return Parse(std::move(*bytes), Application::version(), why);
}

std::optional<ReplayFile> ReplayFile::Parse(std::string data, const std::string& build, std::string& why) {
    ReplayFile file;
    file.bytes = std::move(data);
    const std::string& bytes = file.bytes;
    if (bytes.size() < sizeof replayMagic || std::memcmp(bytes.data(), replayMagic, sizeof replayMagic) != 0) {
        why = "it is not a replay file";
        return std::nullopt;
    }
    Reader r{bytes, sizeof replayMagic};
    const auto format = r.Value<std::uint16_t>();
    // Compared before the header is read, since the header's layout depends on the version. A file
    // too short to hold a version falls through to the truncated answer below.
    if (!r.shortRead && format != ReplayHeader::formatVersion) {
        why = "its format version " + std::to_string(format) + " is not the one this build reads (" +
              std::to_string(ReplayHeader::formatVersion) + ")";
        return std::nullopt;
    }
    const bool headerSound = ReadHeader(r, file.head);
    auto truncated = [&](std::uint64_t frame) {
        why = "it is truncated (it ends " +
              (frame == 0 ? std::string("in its header") : "in frame " + std::to_string(frame)) +
              ", before its end record)";
        return std::nullopt;
    };
    if (r.shortRead) return truncated(0);
    if (!headerSound) {
        why = "it is damaged (a bad length in its header)";
        return std::nullopt;
    }
    file.firstRecord = r.at;
    std::uint64_t frames = 0;
    std::size_t at = r.at;
    for (;;) {
        if (at >= bytes.size()) return truncated(frames);
        const auto tag = static_cast<ReplayTag>(bytes[at]);
        const std::size_t left = bytes.size() - at - 1;
        std::size_t size = 0;
        switch (tag) {
            case ReplayTag::Click: size = clickBytes; break;
            case ReplayTag::Frame: size = frameBytes; break;
            case ReplayTag::Event: size = eventBytes; break;
            case ReplayTag::Text: {
                std::uint32_t n = 0;
                if (left < 4) return truncated(frames);
                std::memcpy(&n, bytes.data() + at + 1, 4);
                size = 4 + static_cast<std::size_t>(n);
                break;
            }
            case ReplayTag::Watch: size = 8; break;
            case ReplayTag::End: size = 16; break;
            default:
                why = "it is damaged (an unknown record at byte " + std::to_string(at) + ")";
                return std::nullopt;
        }
        // Both numbers leave out the tag, so a record passes only when its whole body is there.
        // The reads of the watch, event and end records below depend on this.
        if (left < size) return truncated(frames);
        if (tag == ReplayTag::End) break;
        if (tag == ReplayTag::Frame) ++frames;
        if (tag == ReplayTag::Watch) std::memcpy(&file.watch, bytes.data() + at + 1, 8);
        if (tag == ReplayTag::Event && !ValidEvent(bytes, at + 1)) {
            why = "it is damaged (a bad input event at byte " + std::to_string(at) + ")";
            return std::nullopt;
        }
        at += 1 + size;
    }
    std::uint64_t endFrames = 0, sum = 0;
    std::memcpy(&endFrames, bytes.data() + at + 1, 8);
    std::memcpy(&sum, bytes.data() + at + 9, 8);
    // The sum covers every byte before itself. With the end tag at byte 100, the frame count fills
    // bytes 101 to 108, the sum is taken over the first 109 bytes and stored in bytes 109 to 116,
    // and the file must be 117 bytes long.
    if (ReplayChecksum(replayChecksumStart, bytes.data(), at + 9) != sum || endFrames != frames) {
        why = "it is damaged (its checksum does not match)";
        return std::nullopt;
    }
    if (at + 17 != bytes.size()) {
        why = "it is damaged (bytes after its end record)";
        return std::nullopt;
    }
    // Compared last, so a damaged file is reported as damaged and not as one from another build.
    if (file.head.buildVersion != build) {
        why = "it was recorded by build " + file.head.buildVersion + " and this is build " + build;
        return std::nullopt;
    }
    file.frames = frames;
    file.cursor = file.firstRecord;
    return file;
}

// Gathers clicks up to a Frame record, then events up to the next Frame, Click or End, which stays
// unread for the following call. When only clicks remain before the end record it fills them in
// and returns false, so the caller must look at frame.clicks even then.
bool ReplayFile::NextFrame(ReplayFrame& frame) {
    frame.clicks.clear();
    frame.events.clear();
    frame.text.clear();
    bool started = false;
    while (cursor < bytes.size()) {
        const auto tag = static_cast<ReplayTag>(bytes[cursor]);
        const char* p = bytes.data() + cursor + 1;
        if (tag == ReplayTag::End || (started && (tag == ReplayTag::Frame || tag == ReplayTag::Click))) break;
        if (tag == ReplayTag::Watch) {
            cursor += 1 + 8;
            continue;
        }
        if (tag == ReplayTag::Click) {
            Vector2 c;
            std::memcpy(&c.x, p, 4);
            std::memcpy(&c.y, p + 4, 4);
            frame.clicks.push_back(c);
            cursor += 1 + clickBytes;
        } else if (tag == ReplayTag::Frame) {
            std::memcpy(&frame.deltaTime, p, 4);
            started = true;
            cursor += 1 + frameBytes;
        } else if (tag == ReplayTag::Event) {
            InputEvent e;
            e.kind = static_cast<InputEvent::Kind>(static_cast<std::uint8_t>(p[0]));
            std::memcpy(&e.id, p + 1, 4);
            e.down = p[5] != 0;
            e.phase = static_cast<TouchPhase>(static_cast<std::uint8_t>(p[6]));
            std::memcpy(&e.x, p + 7, 4);
            std::memcpy(&e.y, p + 11, 4);
            frame.events.push_back(e);
            cursor += 1 + eventBytes;
        } else {  // Text
            std::uint32_t n = 0;
            std::memcpy(&n, p, 4);
            InputEvent e;
            e.kind = InputEvent::Kind::Text;
            // An offset and not a pointer, because appending may move the text.
            e.textBegin = static_cast<std::uint32_t>(frame.text.size());
            e.textLength = n;
            frame.text.append(p + 4, n);
            frame.events.push_back(e);
            cursor += 1 + 4 + n;
        }
    }
    return started;
}

}  // namespace fc
