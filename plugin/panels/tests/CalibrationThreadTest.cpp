// The calibration dialog while the interface answers on the device's own
// receiving thread: what ThreadSanitizer is run on.
#include "AssignerTestSupport.h"
#include "DeviceIds.h"
#include "KpmJuce_PedalCalibrationDlg.h"

#include <atomic>
#include <thread>

namespace
{
TEST(CalibrationThreads, AnswersOnTheReceivingThreadWhileTheDialogShowsAndGoes)
{
    assignertest::DeviceRig device;
    device.start(kpm::devio::kModelSecond);
    juce::Image canvas(juce::Image::ARGB, KpmJuce_PedalCalibrationDlg::width, KpmJuce_PedalCalibrationDlg::height,
                       true);
    for (int round = 0; round < 2; ++round)
    {
        auto dialog = std::make_unique<KpmJuce_PedalCalibrationDlg>(&device.io);
        std::atomic<bool> stop{false};
        std::atomic<int> answered{0};
        // The interface answering through the device API's reader thread,
        // and a second thread delivering parsed messages as that thread does.
        std::thread answers(
            [&]
            {
                const std::uint8_t cycle[] = {0x6B, 0x6D, 0x6B, 0x6C};
                for (int i = 0; !stop.load(); ++i)
                {
                    device.fake.inject(assignertest::deviceMessage(cycle[i % 4]));
                    device.receive(assignertest::deviceMessage(cycle[(i + 1) % 4]));
                    ++answered;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
        // The dialog's rounds start once answers arrive, so both overlap
        // however the threads are scheduled.
        while (answered.load() == 0)
            std::this_thread::yield();
        for (int i = 0; i < 80; ++i)
        {
            dialog->timerCallback();
            if (i % 4 == 0)
            {
                juce::Graphics g(canvas);
                dialog->paint(g);
            }
            if (dialog->getStep() == 2 && !dialog->isRangeGood())
                dialog->PushedStep3OK();
            paneltest::pump(1);
        }
        // Destroyed while answers still arrive: once the listener is cleared
        // none reaches the dialog.
        dialog.reset();
        for (int i = 0; i < 50; ++i)
            device.receive(assignertest::deviceMessage(0x6B));
        stop = true;
        answers.join();
    }
    EXPECT_TRUE(device.fake.waitFor(
        [&]
        {
            int ends = 0;
            for (const auto& m : device.fake.sent())
                ends += m.size() > 4 && m[4] == 0x6E ? 1 : 0;
            return ends == 2;
        }));
}
} // namespace
