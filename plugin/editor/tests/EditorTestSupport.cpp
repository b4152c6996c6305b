#include "EditorTestSupport.h"

#include <cstdlib>

namespace kpmtest
{
RecordingEngine::~RecordingEngine() = default;

int RecordingEngine::DirectCall(int code, int a, int b, int c, void* io)
{
    calls.push_back({code, a, b, c, io});
    const auto it = script.find(code);
    return it != script.end() ? it->second(a, b, c, io) : 0;
}

void RecordingEngine::RequestKPM(InstContMesBase* message)
{
    if (message == nullptr)
        return;
    std::unique_ptr<InstContMesBase> owned(message);
    seen.push_back(message->type);
    if (message->sync != mesSyncImmediate)
    {
        posted.push_back(std::move(owned));
        return;
    }
    if (editor == nullptr)
        return;
    if (message->type == mesLayoutChg)
        editor->_updateLayout(static_cast<InstContMesLayoutChg*>(message)->layout);
    else if (message->type == mesTabChg)
    {
        auto* m = static_cast<InstContMesTabChg*>(message);
        editor->_updateTab(m->tab, m->requester);
    }
}

void RecordingEngine::answer(int code, int value)
{
    script[code] = [value](int, int, int, void*) { return value; };
}

void RecordingEngine::answer(int code, Answer function) { script[code] = std::move(function); }

std::vector<RecordingEngine::Call> RecordingEngine::callsOf(int code) const
{
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.code == code)
            out.push_back(c);
    return out;
}

int RecordingEngine::messagesOf(InstContMesType type) const
{
    int n = 0;
    for (auto t : seen)
        n += t == type ? 1 : 0;
    return n;
}

int RecordingEngine::deliverPosted()
{
    auto batch = std::move(posted);
    posted.clear();
    for (auto& m : batch)
    {
        if (editor == nullptr)
            continue;
        switch (m->type)
        {
        case mesUpdateAllUIExcPatchMan:
            editor->_updateDispExcPatchMan();
            break;
        case mesUpdatePatchMan:
            editor->_updateDispPatchMan();
            break;
        case mesUpdateVU:
            editor->_updateVUState();
            break;
        case mesTunerPitchDetect:
            editor->_tunerPitchUpdate(static_cast<InstContMesTunerPitchDetect*>(m.get())->frequency);
            break;
        case mesDragStart:
            editor->_disposableDragStart();
            break;
        case mesDragEnd:
            editor->_disposableDragEnd();
            break;
        default:
            break;
        }
    }
    return (int)batch.size();
}

void RecordingEngine::clear()
{
    calls.clear();
    seen.clear();
    posted.clear();
}

HostlessProcessor::HostlessProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("In", juce::AudioChannelSet::stereo())
                               .withOutput("Out", juce::AudioChannelSet::stereo()))
{
}

juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f).convertedToFormat(juce::Image::ARGB);
}

juce::File expectedPicturesDir() { return juce::File(KPM_EDITOR_EXPECTED_DIR); }

::testing::AssertionResult matchesExpected(const juce::Image& actualIn, const juce::String& name, int tolerance,
                                           double allowedShare)
{
    const auto actual = actualIn.convertedToFormat(juce::Image::ARGB);
    juce::PNGImageFormat png;
    if (const char* write = std::getenv("KPM_WRITE_EXPECTED_PICTURES"))
    {
        const auto dir = juce::String(write) == "1" ? expectedPicturesDir() : juce::File(write);
        dir.createDirectory();
        const auto file = dir.getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (!out.openedOk() || !png.writeImageToStream(actual, out))
            return ::testing::AssertionFailure() << "cannot write " << file.getFullPathName();
        return ::testing::AssertionSuccess();
    }

    const auto keptAs = [&]
    {
        const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile("kpm-editor-actual-" + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (out.openedOk())
            png.writeImageToStream(actual, out);
        return file.getFullPathName();
    };

    const auto expectedFile = expectedPicturesDir().getChildFile(name + ".png");
    const auto expected = juce::ImageFileFormat::loadFrom(expectedFile).convertedToFormat(juce::Image::ARGB);
    if (!expected.isValid())
        return ::testing::AssertionFailure()
               << "no expected picture " << expectedFile.getFullPathName() << "; actual kept as " << keptAs();
    if (expected.getWidth() != actual.getWidth() || expected.getHeight() != actual.getHeight())
        return ::testing::AssertionFailure() << name << ": size " << actual.getWidth() << "x" << actual.getHeight()
                                             << ", expected " << expected.getWidth() << "x" << expected.getHeight();

    const juce::Image::BitmapData a(actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData e(expected, juce::Image::BitmapData::readOnly);
    long off = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const auto pa = a.getPixelColour(x, y), pe = e.getPixelColour(x, y);
            const int d =
                juce::jmax(std::abs(pa.getRed() - pe.getRed()), std::abs(pa.getGreen() - pe.getGreen()),
                           juce::jmax(std::abs(pa.getBlue() - pe.getBlue()), std::abs(pa.getAlpha() - pe.getAlpha())));
            if (d > tolerance)
            {
                if (off++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    const double share = (double)off / (double)(a.width * a.height);
    if (share > allowedShare)
        return ::testing::AssertionFailure() << name << ": " << off << " pixels differ (first at " << firstX << ","
                                             << firstY << "); actual kept as " << keptAs();
    return ::testing::AssertionSuccess();
}

bool runUntil(std::function<bool()> done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}
} // namespace kpmtest
