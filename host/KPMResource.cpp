#include "KPMResource.h"

#include "KpmHostArt.h"

namespace KPMResource
{
namespace
{
struct Embedded
{
    const char* data;
    int size;
};

const Embedded images[numImages] = {
    {Resources::splash_jpg, Resources::splash_jpgSize},
    {Resources::bpmbkgd_jpg, Resources::bpmbkgd_jpgSize},
    {Resources::set_off_png, Resources::set_off_pngSize},
    {Resources::set_on_png, Resources::set_on_pngSize},
    {Resources::latencydialog_jpg, Resources::latencydialog_jpgSize},
    {Resources::routingdialog_jpg, Resources::routingdialog_jpgSize},
    {Resources::control_panel_off_png, Resources::control_panel_off_pngSize},
    {Resources::control_panel_on_png, Resources::control_panel_on_pngSize},
    {Resources::device_off_png, Resources::device_off_pngSize},
    {Resources::device_on_png, Resources::device_on_pngSize},
    {Resources::routing_off_png, Resources::routing_off_pngSize},
    {Resources::routing_on_png, Resources::routing_on_pngSize},
    {Resources::close_off_png, Resources::close_off_pngSize},
    {Resources::close_on_png, Resources::close_on_pngSize},
    {Resources::dialog_bkgd_jpg, Resources::dialog_bkgd_jpgSize},
    {Resources::dialog_ok_off_png, Resources::dialog_ok_off_pngSize},
    {Resources::dialog_ok_on_png, Resources::dialog_ok_on_pngSize},
    {Resources::dialog_cancel_off_png, Resources::dialog_cancel_off_pngSize},
    {Resources::dialog_cancel_on_png, Resources::dialog_cancel_on_pngSize},
};
} // namespace

std::unique_ptr<juce::Image> loadImage(int index)
{
    if (index < 0 || index >= numImages)
        return nullptr;
    auto image = juce::ImageFileFormat::loadFrom(images[index].data, (size_t)images[index].size);
    if (!image.isValid())
        return nullptr;
    return std::make_unique<juce::Image>(image);
}
} // namespace KPMResource
