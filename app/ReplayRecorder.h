#pragma once
#include "app/ReplayHeader.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace fc {

// Writes a replay file while the game runs: the header once, then for every
// frame its length, the scripted presses before it and the input events the
// feed applied in it. Records go into a buffer allocated up front and reach
// the file a chunk at a time, so a frame allocates nothing.
//
// Past `limitBytes` the recording stops cleanly at the next frame (one log
// line says so) and the file stays playable up to there.
class ReplayRecorder : public InputFrameTap {
public:
    static constexpr std::size_t defaultLimitBytes = 256u << 20;
    static constexpr std::size_t chunkBytes = 64u << 10;

    explicit ReplayRecorder(std::string path, std::size_t limitBytes = defaultLimitBytes);
    // A recording kept in memory (the window's F9 copy): `limitBytes` are
    // reserved at Open, so recording allocates nothing; SaveCopy writes what
    // it holds so far as a complete file.
    static std::unique_ptr<ReplayRecorder> InMemory(std::size_t limitBytes);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // False with `why` when the file cannot be created.
    bool Open(std::string& why);
    void WriteHeader(const ReplayHeader& header);
    // A scripted press and release the next frame follows.
    void NoteClick(Vector2 screenPoint);
    void BeginFrame(float deltaTime);
    void OnInputFrame(float deltaTime, std::span<const InputEvent> events, std::string_view textPool) override;
    // Writes the end record and closes the file; false when a write failed.
    bool Finish();
    // A memory recording: writes everything so far to `path` as a finished
    // file, with a watch record saying the frame a viewer's interest starts
    // at (the recording goes on). False with `why` when it cannot.
    bool SaveCopy(const std::string& path, std::uint64_t watchFrom, std::string& why) const;

    bool stopped() const { return stoppedAtLimit; }
    std::uint64_t frameCount() const { return frames; }
    const std::string& path() const { return filePath; }

private:
    void Put(const void* data, std::size_t size);
    template <class T>
    void PutValue(T value) { Put(&value, sizeof value); }
    void PutTag(ReplayTag tag) { PutValue(static_cast<std::uint8_t>(tag)); }
    void PutString(const std::string& text);
    void Flush();
    bool Recording() const { return (file || inMemory) && !stoppedAtLimit && !finished; }

    std::string filePath;
    std::size_t limitBytes;
    std::FILE* file = nullptr;
    bool inMemory = false;
    std::vector<std::uint8_t> memory;  // a memory recording's flushed chunks, reserved whole
    std::vector<std::uint8_t> buffer;  // chunkBytes, allocated once
    std::size_t used = 0;
    std::uint64_t written = 0;         // bytes so far, buffered ones included
    std::uint64_t checksum;
    std::uint64_t frames = 0;
    bool stoppedAtLimit = false;
    bool finished = false;
    bool writeFailed = false;
};

// FNV-1a over `size` bytes, continuing from `hash`.
std::uint64_t ReplayChecksum(std::uint64_t hash, const void* data, std::size_t size);
constexpr std::uint64_t replayChecksumStart = 14695981039346656037ull;

}  // namespace fc
