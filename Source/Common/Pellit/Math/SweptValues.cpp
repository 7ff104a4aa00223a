/*
 * Keeps time-stamped samples, plain numbers or whole curves, in a power-of-two ring and evaluates
 * them at a time relative to the newest sample. AddPoint refuses points while the ring has no
 * slots, so SetCapacity or a successful read comes first. It then advances currentIndex and
 * overwrites the oldest slot once the ring is full. Both Evaluate methods share EvaluateRing,
 * which searches by time and interpolates. Slots are addressed with & mask, so mask must equal the
 * capacity minus 1; DeSerialize checks this and empties the ring when stored data breaks it.
 */
#include "Common/Pellit/Math/SweptValues.h"

#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/FunctionsLibrary.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"
#include "Common/Pellit/Serialization/VectorSerializer.h"

#include <algorithm>
#include <bit>

namespace Pellit::Math {

namespace {

// Rings larger than this cannot be indexed with int32 counts and masks.
constexpr uint32_t MaxCapacity = uint32_t(1) << 30;

// Rounds up to a power of two, as the index masks need one: 5 has bit width 3 and gives 8, while 8
// stays 8. A request of 0 gives 1, and 1 gives 2.
int32_t RoundCapacity(uint32_t n) noexcept
{
    // Must come first: for larger n the shift below could leave the int32 range.
    if (n >= MaxCapacity)
        return static_cast<int32_t>(MaxCapacity);
    if (n >= 2 && std::has_single_bit(n))
        return static_cast<int32_t>(n);
    return static_cast<int32_t>(uint32_t(1) << std::bit_width(n));
}

bool IsConsistent(int32_t valuesCount, int32_t timesCount, int32_t mask, int32_t currentIndex, int32_t pointsCount)
{
    // With a power-of-two count and mask = count - 1, any index & mask is a valid slot of both
    // vectors; 8 slots need mask 7.
    if (valuesCount != timesCount || valuesCount < 2 || mask != valuesCount - 1 ||
        !std::has_single_bit(static_cast<uint32_t>(valuesCount)))
        return false;
    // Indices from stored data must address the ring: no sample (-1, 0) or a held window.
    if (currentIndex == -1)
        return pointsCount == 0;
    return currentIndex >= 0 && currentIndex <= mask && pointsCount >= 0 && pointsCount <= valuesCount;
}

// Reads one int32 or double field: a missing key gives 0 on plain data and keeps the field on an
// incremental stream.
template <class T>
bool ReadField(Serialization::IReadDataStream& stream, const char* key, T& field)
{
    bool ok;
    if constexpr (std::is_same_v<T, int32_t>)
        ok = stream.ReadInt32(key, &field);
    else
        ok = stream.ReadDouble(key, &field);
    // The field is cleared here so that a value from before the read cannot survive a plain
    // stream.
    if (!ok && !stream.IsIncremental())
        field = T(0);
    return ok;
}

// The common ring walk. valueAt (slot) gives the sample of a slot, defaultAt () the default.
template <class ValueAt, class DefaultAt>
double EvaluateRing(double t, int32_t n, int32_t c, int32_t m, const double* T, double pointsPerSecond, ValueAt valueAt,
                    DefaultAt defaultAt)
{
    // Here n is the number of held samples, c the slot of the newest, m the mask and T the times
    // by slot.
    if (n <= 0)
        return defaultAt();
    // Times at or after the newest sample hold its value; there is no extrapolation.
    if (t >= 0.0)
        return valueAt(c & m);
    // Interpolation needs two samples, so a single one has no past.
    if (n == 1)
        return defaultAt();
    const double target = T[c & m] + t;
    // Outside the int32 range (or NaN) the guess starts the walk at the oldest sample.
    const int64_t guess = static_cast<int64_t>(c) + TruncateToInt32OrMin(t * pointsPerSecond + 0.5);
    // The sum is taken in 64 bits because c plus the smallest int32 would not fit in 32.
    const int64_t oldest = static_cast<int64_t>(c) - n + 1;
    // From here i counts back from c and may be negative once the ring has wrapped; & m turns it
    // into a slot, so -1 in a ring of 8 means slot 7.
    int32_t i = static_cast<int32_t>(std::clamp<int64_t>(guess, oldest, c));
    // The guess assumes evenly spaced samples; the two loops correct it for uneven ones. With
    // times 0, 1, 2, 3, c = 3, rate 1 and t = -1.5, target is 1.5 and the guess is 2. The second
    // loop steps back to 1, and the weight (1.5 - 1) / (2 - 1) = 0.5 gives the middle of samples 1
    // and 2.
    while (i < c - 1 && target > T[i & m])
        ++i;
    // Reaching c - n means that target lies before the oldest sample, which ends in the default.
    while (i > c - n && target < T[i & m])
        --i;
    if (i > c - n) {
        const double b = valueAt((i + 1) & m);
        const double a = valueAt(i & m);
        const double w = (target - T[i & m]) / (T[(i + 1) & m] - T[i & m]);
        return w * (b - a) + a;
    }
    return defaultAt();
}

} // namespace

// ---- CSweptValues ----

void CSweptValues::SetCapacity(uint32_t n)
{
    const int32_t capacity = RoundCapacity(n);
    values.SetCount(0, true);
    times.SetCount(0, true);
    values.SetCount(capacity, true);
    times.SetCount(capacity, true);
    // Unused slots get defined contents, as Serialize writes the whole ring and not just the held
    // points.
    std::fill(values.data, values.data + capacity, 0.0);
    std::fill(times.data, times.data + capacity, 0.0);
    pointsCount = 0;
    mask = capacity - 1;
    // The first AddPoint turns -1 into slot 0.
    currentIndex = -1;
}

bool CSweptValues::AddPoint(double time, double value)
{
    if (values.count == 0)
        return false;
    // Times must rise strictly, or the search and the divisions by time differences would fail.
    // The negated comparison also refuses a NaN.
    if (currentIndex != -1 && !(time > times.data[currentIndex & mask]))
        return false;
    pointsCount = std::min(pointsCount + 1, values.count);
    currentIndex = (currentIndex + 1) & mask;
    values.data[currentIndex] = value;
    times.data[currentIndex] = time;
    if (pointsCount >= 2) {
        // With 4 slots and times 0 to 4 added, the fifth point lands in slot 0 and the oldest is
        // (0 - 4 + 1) & 3 = 1, with time 1. The rate is 3 / (4 - 1) = 1.
        const double oldest = times.data[(currentIndex - pointsCount + 1) & mask];
        pointsPerSecond = (pointsCount - 1) / (times.data[currentIndex] - oldest);
    }
    return true;
}

double CSweptValues::Evaluate(double t) const
{
    return EvaluateRing(
        t, pointsCount, currentIndex, mask, times.data, pointsPerSecond,
        [this](int32_t slot) { return values.data[slot]; }, [this] { return defaultValue; });
}

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const
{
    using Serialization::TVectorSerializer;
    const int32_t version = 1;
    bool ok = stream.WriteInt32("version", version);
    const TVectorSerializer<Doubles> valuesWriter(&values, "value");
    // Slots are written in storage order, so currentIndex, mask and pointsCount are needed to find
    // the newest sample again.
    ok = stream.WriteObject("values", &valuesWriter) && ok;
    const TVectorSerializer<Doubles> timesWriter(&times, "time");
    ok = stream.WriteObject("times", &timesWriter) && ok;
    ok = stream.WriteInt32("currentIndex", currentIndex) && ok;
    ok = stream.WriteInt32("mask", mask) && ok;
    ok = stream.WriteInt32("pointsCount", pointsCount) && ok;
    ok = stream.WriteDouble("duration", duration) && ok;
    ok = stream.WriteDouble("pointsPerSecond", pointsPerSecond) && ok;
    ok = stream.WriteDouble("defaultValue", defaultValue) && ok;
    return ok;
}

bool CSweptValues::DeSerialize(Serialization::IReadDataStream& stream)
{
    using Serialization::TDynamicVectorDeSerializer;
    int32_t version = 0;
    bool ok = stream.ReadInt32("version", &version);
    TDynamicVectorDeSerializer<Doubles> valuesReader(&values, "value");
    ok = stream.ReadObject("values", &valuesReader) && ok;
    TDynamicVectorDeSerializer<Doubles> timesReader(&times, "time");
    ok = stream.ReadObject("times", &timesReader) && ok;
    ok = ReadField(stream, "currentIndex", currentIndex) && ok;
    ok = ReadField(stream, "mask", mask) && ok;
    ok = ReadField(stream, "pointsCount", pointsCount) && ok;
    ok = ReadField(stream, "duration", duration) && ok;
    ok = ReadField(stream, "pointsPerSecond", pointsPerSecond) && ok;
    ok = ReadField(stream, "defaultValue", defaultValue) && ok;

    // The check runs on the mixed result of old and new fields, since an incremental stream may
    // change just some of them.
    if (IsConsistent(values.count, times.count, mask, currentIndex, pointsCount))
        return ok || stream.IsIncremental();
    Drop();
    // An incremental read reports success even though the ring was emptied.
    return stream.IsIncremental();
}

void CSweptValues::Drop() noexcept
{
    // With no slots left, AddPoint refuses points until SetCapacity or a read restores the ring.
    values.SetCount(0, true);
    times.SetCount(0, true);
    // No sample: the next AddPoint must not read the empty times.
    currentIndex = -1;
    mask = 0;
    pointsCount = 0;
    defaultValue = 0.0;
}

// ---- CSweptCurvesFunction ----

CSweptCurvesFunction::CSweptCurvesFunction() : defaultFunction(new CConstantFunction(0.0)) {}

CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& other)
    : defaultFunction(other.defaultFunction->Clone()),
      curves(0),
      times(other.times),
      currentIndex(other.currentIndex),
      mask(other.mask),
      pointsCount(other.pointsCount),
      duration(other.duration),
      pointsPerSecond(other.pointsPerSecond)
{
    try {
        curves.SetCount(other.curves.count, true);
        // Null slots first: if a Clone throws, the handler deletes just the clones made so far.
        std::fill(curves.data, curves.data + curves.count, nullptr);
        for (int32_t i = 0; i < curves.count; ++i) {
            if (other.curves.data[i] != nullptr)
                curves.data[i] = other.curves.data[i]->Clone();
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the handler frees
        // what the object owns.
        DestroyCurves();
        delete defaultFunction;
        throw;
    }
}

CSweptCurvesFunction::~CSweptCurvesFunction()
{
    DestroyCurves();
    delete defaultFunction;
}

void CSweptCurvesFunction::DestroyCurves() noexcept
{
    for (int32_t i = 0; i < curves.count; ++i) {
        delete curves.data[i];
        // Nulling the slot makes a second call harmless.
        curves.data[i] = nullptr;
    }
}

void CSweptCurvesFunction::SetCapacity(uint32_t n)
{
    const int32_t capacity = RoundCapacity(n);
    // Must precede SetCount(0), because DestroyCurves finds the owned pointers through
    // curves.count.
    DestroyCurves();
    curves.SetCount(0, true);
    times.SetCount(0, true);
    curves.SetCount(capacity, true);
    times.SetCount(capacity, true);
    std::fill(curves.data, curves.data + capacity, nullptr);
    std::fill(times.data, times.data + capacity, 0.0);
    pointsCount = 0;
    mask = capacity - 1;
    currentIndex = -1;
}

bool CSweptCurvesFunction::AddPoint(double time, const IFunction& curve)
{
    if (curves.count == 0)
        return false;
    if (currentIndex != -1 && !(time > times.data[currentIndex & mask]))
        return false;
    // Cloned before any state changes, so a throwing Clone leaves the ring as it was.
    IFunction* clone = curve.Clone();
    pointsCount = std::min(pointsCount + 1, curves.count);
    currentIndex = (currentIndex + 1) & mask;
    // The slot owns its curve: in a full ring this frees the oldest one, in a fresh slot it
    // deletes null.
    delete curves.data[currentIndex];
    curves.data[currentIndex] = clone;
    times.data[currentIndex] = time;
    if (pointsCount >= 2) {
        const double oldest = times.data[(currentIndex - pointsCount + 1) & mask];
        pointsPerSecond = (pointsCount - 1) / (times.data[currentIndex] - oldest);
    }
    return true;
}

void CSweptCurvesFunction::SetDefaultFunction(const IFunction& function)
{
    // Cloning before the delete also allows passing the current default itself.
    IFunction* clone = function.Clone();
    delete defaultFunction;
    defaultFunction = clone;
}

double CSweptCurvesFunction::Evaluate(double t, double x) const
{
    // Only the curves next to the requested time are evaluated at x; their results are
    // interpolated, not the curves.
    return EvaluateRing(
        t, pointsCount, currentIndex, mask, times.data, pointsPerSecond,
        [this, x](int32_t slot) { return ValueAt(slot, x); }, [this, x] { return defaultFunction->Evaluate(x); });
}

bool CSweptCurvesFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    using namespace Serialization;
    const int32_t version = 1;
    bool ok = stream.WriteInt32("version", version);
    // One typed record per slot, empty ones included, so that the slot positions survive the round
    // trip.
    Core::TDynamicVector<CTypeSerializer> records(curves.count);
    for (int32_t i = 0; i < curves.count; ++i)
        records.data[i].SetObject(curves.data[i]);
    const TVectorSerializer<decltype(records)> valuesWriter(&records, "value");
    ok = stream.WriteObject("values", &valuesWriter) && ok;
    const TVectorSerializer<Doubles> timesWriter(&times, "time");
    ok = stream.WriteObject("times", &timesWriter) && ok;
    ok = stream.WriteInt32("currentIndex", currentIndex) && ok;
    ok = stream.WriteInt32("mask", mask) && ok;
    ok = stream.WriteInt32("pointsCount", pointsCount) && ok;
    ok = stream.WriteDouble("duration", duration) && ok;
    ok = stream.WriteDouble("pointsPerSecond", pointsPerSecond) && ok;
    const CTypeSerializer defaultWriter(defaultFunction);
    ok = stream.WriteObject("defaultValue", &defaultWriter) && ok;
    return ok;
}

bool CSweptCurvesFunction::ReadCurves(Serialization::IReadDataStream& stream)
{
    using Reader = Serialization::TRuntimeDeSerializer<IFunction>;
    const int32_t oldCount = curves.count;
    Core::TDynamicVector<Reader> readers(oldCount);
    // Each reader starts from the curve in its slot, so a record may change that object instead of
    // making a new one.
    for (int32_t i = 0; i < oldCount; ++i)
        readers.data[i].SetSlot(curves.data[i]);
    auto previousAt = [&](int32_t i) { return i < oldCount ? curves.data[i] : nullptr; };

    Serialization::TDynamicVectorDeSerializer<decltype(readers)> reader(&readers, "value");
    const bool ok = stream.ReadObject("values", &reader);
    const int32_t newCount = readers.count;
    if (!ok) {
        // Objects that the readers created are not yet in curves and would leak; the ones still
        // owned by curves must stay.
        for (int32_t i = 0; i < newCount; ++i) {
            IFunction* result = readers.data[i].Get();
            if (result != nullptr && result != previousAt(i))
                delete result;
        }
        return false;
    }
    // Curves beyond the new count are deleted while curves.count still covers them.
    for (int32_t i = newCount; i < oldCount; ++i) {
        delete curves.data[i];
        curves.data[i] = nullptr;
    }
    curves.SetCount(newCount, true);
    for (int32_t i = oldCount; i < newCount; ++i)
        curves.data[i] = nullptr;
    for (int32_t i = 0; i < newCount; ++i) {
        IFunction* result = readers.data[i].Get();
        // An unchanged pointer was read in place; deleting it here would leave the slot dangling.
        if (result != nullptr && result != curves.data[i]) {
            delete curves.data[i];
            curves.data[i] = result;
        }
    }
    return true;
}

bool CSweptCurvesFunction::ReadDefaultFunction(Serialization::IReadDataStream& stream)
{
    IFunction* work = defaultFunction;
    Serialization::TRuntimeDeSerializer<IFunction> reader(&work);
    const bool ok = stream.ReadObject("defaultValue", &reader);
    if (ok) {
        if (work != defaultFunction) {
            delete defaultFunction;
            // The default is never null: a null record gives the flat default.
            defaultFunction = work != nullptr ? work : new CConstantFunction(0.0);
        }
        return true;
    }
    // A failed read may leave a new object behind, which nobody else owns.
    if (work != defaultFunction)
        delete work;
    // A plain stream falls back to the flat default, while an incremental one keeps the current
    // function.
    if (!stream.IsIncremental()) {
        IFunction* flat = new CConstantFunction(0.0);
        delete defaultFunction;
        defaultFunction = flat;
    }
    return false;
}

bool CSweptCurvesFunction::DeSerialize(Serialization::IReadDataStream& stream)
{
    using Serialization::TDynamicVectorDeSerializer;
    int32_t version = 0;
    (void)stream.ReadInt32("version", &version);
    // The read comes first in each step and is combined with ok afterwards, so one failure does
    // not skip later fields.
    bool ok = ReadCurves(stream);
    TDynamicVectorDeSerializer<Doubles> timesReader(&times, "time");
    const bool timesRead = stream.ReadObject("times", &timesReader);
    // Empty times make the consistency check below fail, which drops the ring.
    if (!timesRead && !stream.IsIncremental())
        times.SetCount(0, true);
    ok = timesRead && ok;
    ok = ReadField(stream, "currentIndex", currentIndex) && ok;
    ok = ReadField(stream, "mask", mask) && ok;
    ok = ReadField(stream, "pointsCount", pointsCount) && ok;
    ok = ReadField(stream, "duration", duration) && ok;
    ok = ReadField(stream, "pointsPerSecond", pointsPerSecond) && ok;
    ok = ReadDefaultFunction(stream) && ok;

    if (IsConsistent(curves.count, times.count, mask, currentIndex, pointsCount))
        return ok || stream.IsIncremental();
    Drop();
    return stream.IsIncremental();
}

void CSweptCurvesFunction::Drop()
{
    DestroyCurves();
    curves.SetCount(0, true);
    times.SetCount(0, true);
    currentIndex = -1;
    mask = 0;
    pointsCount = 0;
    // Allocated before the delete, so that a throwing new leaves defaultFunction valid.
    IFunction* flat = new CConstantFunction(0.0);
    delete defaultFunction;
    defaultFunction = flat;
}

} // namespace Pellit::Math
