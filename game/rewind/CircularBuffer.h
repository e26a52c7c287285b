#pragma once

#include "game/rewind/RewindBuffers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fc {

// A fixed ring of records of one quantity of one tracked object, one record
// per physics step over the manager's HowManySecondsToTrack. Built when the
// object is initialised (it reads the live manager and the physics step);
// sized once, it never allocates again. It counts its records: asking for a
// moment before the first one finds nothing, and indices never leave the
// records written.
template <typename T>
class CircularBuffer final : public RewindBufferBase {
public:
    CircularBuffer() {
        if (!ReadSetup(bufferCapacity, howManyRecordsPerSecond)) return;
        dataArray.resize(static_cast<std::size_t>(bufferCapacity));
        Subscribe();
    }

    // False for a buffer built without a manager: it takes and gives nothing.
    bool usable() const { return bufferCapacity > 0; }
    int capacity() const { return bufferCapacity; }
    int recordCount() const { return recordsWritten; }
    double recordsPerSecond() const { return howManyRecordsPerSecond; }

    // Appends the newest record, overwriting the oldest once full; nothing
    // while the manager does not record.
    void WriteLastValue(const T& val) {
        if (!usable() || !TrackingEnabled()) return;
        bufferCurrentPosition = bufferCurrentPosition + 1 == bufferCapacity ? 0 : bufferCurrentPosition + 1;
        dataArray[static_cast<std::size_t>(bufferCurrentPosition)] = val;
        recordsWritten = std::min(recordsWritten + 1, bufferCapacity);
    }

    bool TryReadLastValue(T& value) const {
        if (recordsWritten == 0) {
            value = T{};
            return false;
        }
        value = dataArray[static_cast<std::size_t>(bufferCurrentPosition)];
        return true;
    }

    // The record `seconds` ago (the oldest for a moment beyond them, the
    // newest for a negative one); the default record before anything was written.
    T ReadFromBuffer(float seconds) const {
        const int index = CalculateIndex(seconds);
        return index < 0 ? T{} : dataArray[static_cast<std::size_t>(index)];
    }
    // The same, telling whether the slot is the one of the previous call of
    // this form (restores skip work when nothing has changed).
    T ReadFromBuffer(float seconds, bool& wasLastAccessedIndexSame) {
        const int index = CalculateIndex(seconds);
        wasLastAccessedIndexSame = index == lastAccessedIndex;
        lastAccessedIndex = index;
        return index < 0 ? T{} : dataArray[static_cast<std::size_t>(index)];
    }

    // The record of the moment `seconds` ago; false (value untouched) when
    // that moment lies before this buffer's first record.
    bool TryReadFromBuffer(float seconds, T& value) const {
        if (StepsBack(seconds) >= recordsWritten) return false;
        value = dataArray[static_cast<std::size_t>(CalculateIndex(seconds))];
        return true;
    }
    bool TryReadFromBuffer(float seconds, T& value, bool& wasLastAccessedIndexSame) {
        if (StepsBack(seconds) >= recordsWritten) {
            wasLastAccessedIndexSame = lastAccessedIndex == -1;
            lastAccessedIndex = -1;
            return false;
        }
        const int index = CalculateIndex(seconds);
        wasLastAccessedIndexSame = index == lastAccessedIndex;
        lastAccessedIndex = index;
        value = dataArray[static_cast<std::size_t>(index)];
        return true;
    }

    // Makes the record `seconds` ago the newest: the records after it are
    // dropped and recording goes on from there. A moment before the first
    // record empties the buffer.
    void MoveLastBufferPosition(float seconds) override {
        if (recordsWritten == 0) return;
        const long long back = StepsBack(seconds);
        if (back >= recordsWritten) {
            recordsWritten = 0;
            bufferCurrentPosition = -1;
        } else {
            bufferCurrentPosition = Wrap(bufferCurrentPosition - static_cast<int>(back));
            recordsWritten -= static_cast<int>(back);
        }
        lastAccessedIndex = -1;  // a new rewind must apply its first moment
    }

    // Slot of the record `seconds` ago, kept within the records written; -1
    // when there is none.
    int CalculateIndex(float seconds) const {
        if (recordsWritten == 0) return -1;
        const long long back = std::min<long long>(StepsBack(seconds), recordsWritten - 1);
        return Wrap(bufferCurrentPosition - static_cast<int>(back));
    }

private:
    // Whole steps back to the moment `seconds` ago (0 for the newest; a
    // millisecond's grace so 1 s at 50 records per second is 49 back, not 50).
    long long StepsBack(float seconds) const {
        if (std::isnan(seconds) || seconds <= 0.0f) return 0;
        if (std::isinf(seconds)) return 1000000000;
        const double steps = std::trunc((static_cast<double>(seconds) - 0.001) * howManyRecordsPerSecond);
        return steps <= 0.0 ? 0 : static_cast<long long>(std::min(steps, 1e9));
    }
    int Wrap(int index) const { return index < 0 ? index + bufferCapacity : index; }

    std::vector<T> dataArray;
    int bufferCurrentPosition = -1;
    int bufferCapacity = 0;
    double howManyRecordsPerSecond = 0.0;
    int lastAccessedIndex = -1;
    int recordsWritten = 0;
};

}  // namespace fc
