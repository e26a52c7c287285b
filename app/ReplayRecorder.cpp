/*
 * Encodes a run's header, clicks, frames and input events as replay bytes, either to a file or in
 * memory. Records go through Put, which adds them to the running checksum and to a fixed buffer,
 * and Flush moves a full buffer on. Open or InMemory has to come first, then WriteHeader, then the
 * clicks and frames. Finish appends the end record to a file, while SaveCopy adds one to a copy of
 * a memory recording and leaves the recording as it is.
 */
#include "app/ReplayRecorder.h"

#include "engine/platform/Log.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace fc {
namespace {

// Room kept for the end record, so a stopped recording still closes properly.
constexpr std::size_t endRecordBytes = 1 + 8 + 8;
// A text record longer than this is cut: no player types that much in a frame.
constexpr std::uint32_t maxTextBytes = 4096;

}  // namespace

// Feeding pieces one after another gives the same hash as feeding them joined, so the recorder can
// sum as it writes and the reader can sum the whole file at once.
std::uint64_t ReplayChecksum(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

ReplayRecorder::ReplayRecorder(std::string path, std::size_t limitBytes)
    : filePath(std::move(path)), limitBytes(limitBytes), checksum(replayChecksumStart) {}

std::unique_ptr<ReplayRecorder> ReplayRecorder::InMemory(std::size_t limitBytes) {
    auto recorder = std::make_unique<ReplayRecorder>(std::string(), limitBytes);
    recorder->inMemory = true;
    // The limit is tested only when a frame begins, so one chunk more is reserved for what the
    // last frame adds past it.
    recorder->memory.reserve(limitBytes + chunkBytes);
    recorder->buffer.assign(chunkBytes, 0);
    return recorder;
}

ReplayRecorder::~ReplayRecorder() {
    if (file) Finish();
}

bool ReplayRecorder::Open(std::string& why) {
    file = std::fopen(filePath.c_str(), "wb");
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    buffer.assign(chunkBytes, 0);
    return true;
}

void ReplayRecorder::Put(const void* data, std::size_t size) {
    checksum = ReplayChecksum(checksum, data, size);
    written += size;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // The buffer must have its size before the first Put, because the loop makes no progress
        // with an empty one.
        if (used == buffer.size()) Flush();
        const std::size_t n = std::min(size, buffer.size() - used);
        std::memcpy(buffer.data() + used, bytes, n);
        used += n;
        bytes += n;
        size -= n;
    }
}

void ReplayRecorder::PutString(const std::string& text) {
    PutValue(static_cast<std::uint32_t>(text.size()));
    Put(text.data(), text.size());
}

void ReplayRecorder::Flush() {
    if (used == 0) return;
    if (inMemory) {
        memory.insert(memory.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
        used = 0;
        return;
    }
    if (!file) return;
    // A failed write is logged once and the buffer is emptied all the same, so the game runs on
    // and Finish returns false at the end.
    if (std::fwrite(buffer.data(), 1, used, file) != used && !writeFailed) {
        writeFailed = true;
        Log::Error("Replay: writing " + filePath + " failed; the recording is incomplete");
    }
    used = 0;
}

void ReplayRecorder::WriteHeader(const ReplayHeader& h) {
    if (!file && !inMemory) return;
    Put(replayMagic, sizeof replayMagic);
    PutValue(ReplayHeader::formatVersion);
    PutString(h.buildVersion);
    PutValue(h.seed);
    PutValue(h.startUnixMs);
    PutString(h.scene);
    PutValue(h.memoryMb);
    PutValue(static_cast<std::uint8_t>((h.waitsForServices ? 1 : 0) | (h.headless ? 2 : 0)));
    PutString(h.commandLine);
    PutValue(static_cast<std::uint32_t>(h.store.size()));
    for (const auto& [key, value] : h.store) {
        PutString(key);
        // ReadStore takes 0 as int32, 1 as float and 2 as string, so the variant's alternatives
        // must keep that order for saved files to be read correctly.
        PutValue(static_cast<std::uint8_t>(value.index()));
        if (const auto* i = std::get_if<std::int32_t>(&value)) PutValue(*i);
        else if (const auto* f = std::get_if<float>(&value)) PutValue(*f);
        else PutString(std::get<std::string>(value));
    }
}

void ReplayRecorder::NoteClick(Vector2 p) {
    if (!Recording()) return;
    PutTag(ReplayTag::Click);
    PutValue(p.x);
    PutValue(p.y);
}

void ReplayRecorder::BeginFrame(float deltaTime) {
    if (!Recording()) return;
    // Checked at a frame's start, so the file ends between two frames; one
    // frame's records may pass the limit by what a frame holds.
    if (written + endRecordBytes >= limitBytes) {
        // From here Recording() is false, so later clicks, frames and events are dropped and only
        // the end record can still be added.
        stoppedAtLimit = true;
        if (inMemory) {
            Log::Warning("Replay: this run's input passed " + std::to_string(limitBytes) +
                         " bytes after " + std::to_string(frames) + " frames; F9 can keep no more of it");
            return;
        }
        Log::Warning("Replay: the recording " + filePath + " reached its limit of " + std::to_string(limitBytes) +
                     " bytes after " + std::to_string(frames) + " frames and stopped; it plays up to there");
        return;
    }
    PutTag(ReplayTag::Frame);
    PutValue(deltaTime);
    ++frames;
}

void ReplayRecorder::OnInputFrame(float, std::span<const InputEvent> events, std::string_view textPool) {
    if (!Recording()) return;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Text) {
            // substr throws when the start lies past the end of the pool, so such an event is
            // skipped. A length that reaches past the end is just shortened.
            if (e.textBegin > textPool.size()) continue;
            const std::string_view text = textPool.substr(e.textBegin, e.textLength);
            const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), maxTextBytes));
            PutTag(ReplayTag::Text);
            PutValue(length);
            Put(text.data(), length);
            continue;
        }
        PutTag(ReplayTag::Event);
        PutValue(static_cast<std::uint8_t>(e.kind));
        PutValue(e.id);
        PutValue(static_cast<std::uint8_t>(e.down ? 1 : 0));
        PutValue(static_cast<std::uint8_t>(e.phase));
        PutValue(e.x);
        PutValue(e.y);
    }
}

bool ReplayRecorder::SaveCopy(const std::string& path, std::uint64_t watchFrom, std::string& why) const {
    if (!inMemory) {
        why = "not a recording in memory";
        return false;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        why = std::strerror(errno);
        return false;
    }
    // The records so far, then the watch and end records, checksummed on
    // from where the recording's own sum stands.
    std::uint64_t sum = checksum;
    std::uint8_t tail[1 + 8 + 1 + 8 + 8];
    tail[0] = static_cast<std::uint8_t>(ReplayTag::Watch);
    std::memcpy(tail + 1, &watchFrom, 8);
    tail[9] = static_cast<std::uint8_t>(ReplayTag::End);
    std::memcpy(tail + 10, &frames, 8);
    // The 18 bytes are the watch record (9), the end tag (1) and the frame count (8); the last 8
    // of the 26 hold the sum itself.
    sum = ReplayChecksum(sum, tail, 18);
    std::memcpy(tail + 18, &sum, 8);
    // Flushed chunks go first, then the part still in the buffer, which is newer.
    bool ok = std::fwrite(memory.data(), 1, memory.size(), out) == memory.size() &&
              std::fwrite(buffer.data(), 1, used, out) == used && std::fwrite(tail, 1, sizeof tail, out) == sizeof tail;
    // Closing writes out what stdio still holds, so a full disk may show up only here.
    if (std::fclose(out) != 0) ok = false;
    if (!ok) why = "a write failed";
    return ok;
}

bool ReplayRecorder::Finish() {
    if (inMemory) {
        finished = true;
        return true;
    }
    // A repeated call adds no second end record and reports the earlier outcome.
    if (!file || finished) return !writeFailed;
    finished = true;
    const auto tag = static_cast<std::uint8_t>(ReplayTag::End);
    checksum = ReplayChecksum(checksum, &tag, 1);
    checksum = ReplayChecksum(checksum, &frames, sizeof frames);
    const std::uint64_t sum = checksum;
    // Written raw: the checksum covers every byte before it.
    auto raw = [this](const void* data, std::size_t size) {
        // Each piece is copied whole, so the buffer is flushed first when the room left in it is
        // too small.
        if (used + size > buffer.size()) Flush();
        std::memcpy(buffer.data() + used, data, size);
        used += size;
    };
    raw(&tag, 1);
    raw(&frames, sizeof frames);
    raw(&sum, sizeof sum);
    Flush();
    if (std::fclose(file) != 0 && !writeFailed) {
        writeFailed = true;
        Log::Error("Replay: closing " + filePath + " failed; the recording is incomplete");
    }
    // Null keeps the destructor from finishing again.
    file = nullptr;
    return !writeFailed;
}

}  // namespace fc
