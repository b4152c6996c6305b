#include "cabinet/MicBase.h"

#include "module/ModulePolicy.h"
#include "module/ScopedFlushToZero.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <iterator>

namespace
{
// Crossover coefficients: the mix split (two), then the distance split (three).
constexpr double kCrossover48000[5] = {0.9816, 0.5925, 0.9549, 0.8325, 0.6594};
constexpr double kCrossoverOther[5] = {0.98, 0.563, 0.951, 0.819, 0.634};

// The air between cabinet and walls: a one-pole smoother at 14 kHz.
constexpr int kAirNum[] = {13};
constexpr double kAirFrq[] = {14000.0};
constexpr double kAirQ[] = {0.0};
constexpr double kAirGain[] = {0.0};
constexpr CascadeTable kAir = cascadeTable(kAirNum, kAirFrq, kAirQ, kAirGain);

constexpr const char* kProduct = "KPM PLUG-In";

int samplesOf(double seconds, double fs) { return static_cast<int>(seconds * fs); }
} // namespace

MicBase::MicBase(audioMasterCallback audioMaster, const MicVoicing& micVoicing)
    : K_ModuleFrame(audioMaster, micVoicing.module)
    , voicing(micVoicing)
{
    initPrograms();
}

MicBase::~MicBase() = default;

void MicBase::setParameter(VstInt32 index, float value)
{
    if (index == kUnused)
        return;
    K_ModuleFrame::setParameter(index, value);
}

void MicBase::getParameterDisplayOf(int index, float value, char* text)
{
    // The engine may ask for the text of any value: show it as stored.
    value = kpm::storedParameter(value);
    switch (index)
    {
    case kRoomSize:
        float2string(value * value * 10.0f, text, kVstMaxParamStrLen);
        break;
    case kSideways:
        text[0] = value < 0.49975f ? 'L' : (value < 0.50025f ? 'C' : 'R');
        float2string(std::fabs(value - 0.5f) * 20.0f, text + 1, kVstMaxParamStrLen - 1);
        break;
    default:
        *text = 0;
        break;
    }
}

bool MicBase::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    if (p == nullptr || !hasParam(index))
        return false;
    K_ParameterProperties* record = K_ParameterProperties::cleared(p);
    if (index == kUnused)
        return false;
    record->vst.flags = kVstParameterUsesFloatStep;
    getParameterLabel(index, record->vst.label);
    record->vst.stepFloat = 1.0f;
    record->extra[0] = 1;
    return true;
}

bool MicBase::getProductString(char* text)
{
    vst_strncpy(text, kProduct, 63);
    return true;
}

void MicBase::resume()
{
    std::fill(history.begin(), history.end(), 0.0);
    AudioEffectX::resume();
}

void MicBase::setSampleRate(float rate)
{
    // An unchanged rate keeps the room and the capsule ringing; an unusable
    // one leaves the microphone silent until a usable rate arrives.
    changeSampleRate(rate, [this](double fs) { design(fs); });
}

void MicBase::design(double fs)
{
    intSampleRate = static_cast<int>(fs);
    const double* xo = intSampleRate == 48000 ? kCrossover48000 : kCrossoverOther;
    mixSplit.setCoefficients(xo);
    distanceSplit.setCoefficients(xo + 2);
    mixSplit.clear();
    distanceSplit.clear();

    len20 = samplesOf(0.02, fs);
    len8 = samplesOf(0.0080272108857, fs);
    len10 = samplesOf(0.01, fs);
    len3 = samplesOf(0.003, fs);
    historyLength = std::max(1, samplesOf(0.5, fs));
    writePos = 0;

    for (int j = 0; j < kOrders; ++j)
        orderGain[j] = ((j & 2) == 0 ? 1.0 : -1.0) / (j + 1);
    const int base[4] = {len20 + len3, len20 + len3, len20, len20 + len8};
    for (int j = 0; j < kOrders; ++j)
        for (int e = 0; e < 4; ++e)
        {
            int delay = base[e];
            for (int k = 1; k <= j; ++k)
                delay += static_cast<int>(base[e] * orderGain[k]);
            orderDelay[j][e] = delay;
        }
    // Even orders read entry 0, odd ones entry 1 a further 10 ms back. Every
    // read stays inside the history, whatever the rate.
    for (int j = 0; j < kOrders; ++j)
    {
        const int front = (j % 2 == 0) ? orderDelay[j][0] : orderDelay[j][1] + len10;
        const int reads[3] = {front, orderDelay[j][2], orderDelay[j][3]};
        const double scale[3] = {0.36, 0.14, 0.14};
        for (int e = 0; e < 3; ++e)
        {
            // A read 0 back reads the oldest frame, as one historyLength back.
            const int back = std::clamp(reads[e], 0, historyLength);
            readBack[3 * j + e] = back == 0 ? historyLength : back;
            readGain[3 * j + e][0] = readGain[3 * j + e][1] = scale[e] * orderGain[j];
        }
    }
    chunkLimit = *std::min_element(std::begin(readBack), std::end(readBack));

    // Every gain fades in from 0 over the first block; the weights are
    // worked out on it as well.
    wetGain.reset(0.0, 0.0);
    dryGain.reset(0.0, 0.0);
    levelGain.reset(0.8, 0.0);
    distance.reset(0.015, 0.0);
    offAxis.reset(0.0, 1.001);
    std::fill(std::begin(bandGain), std::end(bandGain), 1.0);
    std::fill(std::begin(distGain), std::end(distGain), 0.0);
    weightsOffAxis = weightsDistance = -1.0;
    lastRoomSize = -1.0;
    lastSideways = -1.0;

    history.assign(2 * static_cast<size_t>(historyLength) + kReadPadding, 0.0);
    airFilter.build(kAir, fs);
    capsule.build(voicing.capsule, fs);
    capsuleChain.gather(capsule);
    resume();
}

void MicBase::updateWeights(double off, double u)
{
    updateBandGains(off, u);
    updateDistanceGains(u);
}

void MicBase::updateBandGains(double off, double u)
{
    weightsOffAxis = off;
    const double w = off * (1.0 - u);
    bandGain[0] = (0.4032 * w - 0.4165) * w + 1.0;
    bandGain[1] = (0.5099 * w - 0.7195) * w + 1.0;
    bandGain[2] = (0.3455 * w - 0.8418) * w + 1.0;
}

void MicBase::updateDistanceGains(double u)
{
    weightsDistance = u;
    distGain[0] = nearCurve.editProcessing(static_cast<float>(u));
    distGain[1] = (((9.9808 * u - 22.257) * u + 17.57) * u - 5.51) * u + 1.0788;
    distGain[2] = (((9.2487 * u - 20.015) * u + 14.612) * u - 4.6615) * u + 1.0667;
    distGain[3] = 0.1457 * u + 0.9614;
}

void MicBase::reflections(const double* past, double* r, int n) const
{
    // r = (A0 + A1) 0.36 + (A2 + A3) 0.14, summed as one list of weighted
    // reads in six running sums so that the additions do not wait on each
    // other; the rounding differs from four separate sums in the last bits.
    // Four frames side by side, two in each of two registers; a count that
    // is not a multiple of four works out up to three frames more (their
    // reads stay inside the history and its padding) and drops them.
    static_assert(kReads % 6 == 0, "the reads come in groups of six");
    const double* read[kReads];
    for (int t = 0; t < kReads; ++t)
        read[t] = past - readBack[t];
    for (int i = 0; i < n; i += 4)
    {
        __m128d sum[6], later[6];
        for (int k = 0; k < 6; ++k)
            sum[k] = later[k] = _mm_setzero_pd();
        for (int t = 0; t < kReads; t += 6)
            for (int k = 0; k < 6; ++k)
            {
                const __m128d g = _mm_load_pd(readGain[t + k]);
                sum[k] = _mm_add_pd(sum[k], _mm_mul_pd(g, _mm_loadu_pd(read[t + k] + i)));
                later[k] = _mm_add_pd(later[k], _mm_mul_pd(g, _mm_loadu_pd(read[t + k] + i + 2)));
            }
        const auto total = [](const __m128d* s)
        { return _mm_add_pd(_mm_add_pd(_mm_add_pd(s[0], s[1]), _mm_add_pd(s[2], s[3])), _mm_add_pd(s[4], s[5])); };
        _mm_storeu_pd(r + i, total(sum));
        _mm_storeu_pd(r + i + 2, total(later));
    }
}

bool MicBase::startRamps(int n)
{
    const double room = values[kRoomSize];
    const double side = values[kSideways];
    if (room != lastRoomSize)
    {
        wetGain.target = 1.15 * room + 0.05;
        levelGain.target = levelCurve.editProcessing(static_cast<float>(room));
        distance.target = 0.985 * room + 0.015;
        dryGain.target = 1.0 - 0.2 * room;
    }
    if (side != lastSideways)
        offAxis.target = std::fabs(2.0 * side - 1.0);
    lastRoomSize = room;
    lastSideways = side;
    for (BlockRamp* ramp : {&wetGain, &dryGain, &levelGain, &distance, &offAxis})
        ramp->begin(n);
    const bool weightsMove = offAxis.target != offAxis.previous || distance.target != distance.previous;
    // A one-frame block during a change leaves the weights at the old
    // position; the next still block catches up instead of keeping them.
    if (!weightsMove && (weightsOffAxis != offAxis.previous || weightsDistance != distance.previous))
        updateWeights(offAxis.previous, distance.previous);
    return weightsMove;
}

template <bool Moving> void MicBase::weighBands(int start, int length, const double* mix, double* out)
{
    // Working copies: their states stay in registers across the loop.
    BandSplitter<3> bands = mixSplit;
    BandSplitter<4> distanceBands = distanceSplit;
    double weighted[kChunk];
    for (int i = 0; i < length; ++i)
    {
        double b[3];
        bands.run(0.5 * mix[i], b);
        if (Moving)
            updateBandGains(offAxis.at(start + i), distance.at(start + i));
        weighted[i] = 0.5 * (bandGain[0] * b[0] + bandGain[1] * b[1] + bandGain[2] * b[2]);
    }
    for (int i = 0; i < length; ++i)
    {
        if (Moving)
            updateDistanceGains(distance.at(start + i));
        double c[4];
        distanceBands.run(weighted[i], c);
        out[i] = (distGain[0] * c[0] + distGain[1] * c[1] + distGain[2] * c[2] + distGain[3] * c[3]) *
                 levelGain.at(start + i);
    }
    mixSplit = bands;
    distanceSplit = distanceBands;
}

void MicBase::processMicrophone(double** in, double** out, int n)
{
    const bool weightsMove = startRamps(n);

    // The frames run in chunks, each stage over a whole chunk before the
    // next: one frame's long chain of dependent steps then no longer holds
    // up the next frame's. Every frame sees the same operations in the same
    // order as when run one by one.
    const int chunk = std::min(kChunk, chunkLimit);
    double mix[kChunk + 3];
    double input[kChunk];
    const double* x = in[0];
    double* y = out[0];
    double* h = history.data();
    for (int start = 0; start < n; start += chunk)
    {
        const int length = std::min(chunk, n - start);
        kpm::readInput(x + start, input, length);
        // The chunk's reflections read only frames before it (the history
        // is kept twice in a row, so no read wraps); then its input joins
        // the history.
        reflections(h + writePos + historyLength, mix, length);
        const int head = std::min(length, historyLength - writePos);
        for (double* copy : {h, h + historyLength})
        {
            std::copy_n(input, head, copy + writePos);
            std::copy_n(input + head, length - head, copy);
        }
        writePos += length;
        if (writePos >= historyLength)
            writePos -= historyLength;
        airFilter.runEach(mix, length);
        for (int i = 0; i < length; ++i)
        {
            const int k = start + i;
            mix[i] = wetGain.at(k) * mix[i] + dryGain.at(k) * input[i];
        }
        if (weightsMove)
            weighBands<true>(start, length, mix, y + start);
        else
            weighBands<false>(start, length, mix, y + start);
    }

    for (BlockRamp* ramp : {&wetGain, &dryGain, &levelGain, &distance, &offAxis})
        ramp->end();
}

void MicBase::processDoubleReplacing(double** inputs, double** outputs, VstInt32 frames)
{
    if (frames <= 0)
        return;
    ScopedCriticalSection guard(lock);
    double* out = outputs[0];
    if (!isReady())
    {
        silence(outputs, 1, frames);
        return;
    }
    ScopedFlushToZero flushToZero;
    processMicrophone(inputs, outputs, frames);
    // The capsule runs in place on the room's output: no block buffer.
    capsuleChain.run(out, frames);
    const double gain = voicing.outputGain;
    for (int n = 0; n < frames; ++n)
        out[n] *= gain;
}
