/*
 * Collects the pictures of four groups into one list, paints each on a transparent canvas and
 * turns the result into PNG, JPEG or GIF bytes.
 */
#include "EmbeddedArt.h"

#include "GifWriter.h"

namespace artgen
{
juce::Image EmbeddedPicture::render() const
{
    auto image = juce::Image(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(image);
        paint(g, width, height);
    }
    return image;
}

const PictureList& embeddedPictures()
{
    // Built on the first call and shared from then on; the order of the add calls is the order
    // callers see.
    static const PictureList list = []
    {
        PictureList l;
        addShellArt(l);
        addMeterArt(l);
        addFloorArt(l);
        addCatalogArt(l);
        return l;
    }();
    return list;
}

juce::MemoryBlock encodePicture(const EmbeddedPicture& picture, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    if (picture.ext == "gif")
        return encodeGif(image);

    if (picture.ext == "jpg")
    {
        // JPEG has no alpha: flatten onto black so transparent corners stay dark.
        juce::Image flat(juce::Image::RGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g(flat);
            g.fillAll(juce::Colours::black);
            g.drawImageAt(image, 0, 0);
        }
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality(0.92f);
        jpeg.writeImageToStream(flat, out);
    }
    else
    {
        // Any suffix other than gif or jpg ends up here, so an unknown one is written as PNG.
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    return out.getMemoryBlock();
}
} // namespace artgen
