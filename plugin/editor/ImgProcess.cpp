/*
 * Tints a rectangle of an RGB or ARGB image sepia, in place. Each entry point checks filter type
 * and pixel format, leaving the image untouched on a mismatch, then walk clips the rectangle and
 * passes each pixel's bytes to a lambda that runs sepia on its channels.
 */
#include "ImgProcess.h"

namespace
{
juce::uint8 channel(float v)
{
    // The sepia weights are not negative, so only the top needs a limit: white gives red 1.989 *
    // 255 = 507, stored as 255, while blue gives 124.
    const int i = (int)v; // truncated toward zero
    return (juce::uint8)(i >= 256 ? 255 : i);
}

template <class Visit> void walk(juce::Image& image, int x, int y, int width, int height, Visit visit)
{
    // Clipping keeps the pixel access below inside the image; a rectangle wholly outside ends
    // here.
    const auto area = juce::Rectangle<int>(x, y, width, height).getIntersection(image.getBounds());
    if (area.isEmpty())
        return;
    juce::Image::BitmapData data(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                 juce::Image::BitmapData::readWrite);
    for (int row = 0; row < data.height; ++row)
        for (int col = 0; col < data.width; ++col)
            visit(data.getPixelPointer(col, row));
}
} // namespace

namespace ImgProcess
{
void sepia(juce::uint8& r, juce::uint8& g, juce::uint8& b)
{
    // Copied first, since r, g and b are overwritten one by one while each sum needs the original
    // values.
    const float R = r, G = g, B = b;
    r = channel(0.769f * R + 0.686f * G + 0.534f * B);
    g = channel(0.393f * R + 0.349f * G + 0.272f * B);
    b = channel(0.189f * R + 0.168f * G + 0.131f * B);
}

void ApplyColorMatrix(juce::Image& image, int x, int y, int width, int height, ImgProcType type)
{
    if (type != imgProcSepia || image.getFormat() != juce::Image::RGB)
        return;
    walk(image, x, y, width, height,
         [](juce::uint8* p)
         {
             auto* px = reinterpret_cast<juce::PixelRGB*>(p);
             juce::uint8 r = px->getRed(), g = px->getGreen(), b = px->getBlue();
             sepia(r, g, b);
             px->setARGB(255, r, g, b);
         });
}

void ApplyColorMatrixARGB(juce::Image& image, int x, int y, int width, int height, ImgProcType type)
{
    if (type != imgProcSepia || image.getFormat() != juce::Image::ARGB)
        return;
    walk(image, x, y, width, height,
         [](juce::uint8* p)
         {
             auto* px = reinterpret_cast<juce::PixelARGB*>(p);
             const auto alpha = px->getAlpha();
             if (alpha == 0)
                 return;
             // Filtering the stored values directly could push a channel past its alpha: a grey of
             // 128 at alpha 128 would get red 254.
             px->unpremultiply();
             juce::uint8 r = px->getRed(), g = px->getGreen(), b = px->getBlue();
             sepia(r, g, b);
             px->setARGB(alpha, r, g, b);
             px->premultiply();
         });
}
} // namespace ImgProcess
