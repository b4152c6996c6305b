#pragma once

// Colour-matrix filters over a rectangle of an image; only sepia (type 0)
// exists. The amplifier, cabinet and floor panes tint the stored patch's
// pictures with it.
#include <juce_graphics/juce_graphics.h>

namespace ImgProcess
{
enum ImgProcType
{
    imgProcSepia = 0
};

// The sepia matrix on one pixel's 8-bit channels, in place.
void sepia(juce::uint8& r, juce::uint8& g, juce::uint8& b);

// Images of 3-byte RGB pixels.
void ApplyColorMatrix(juce::Image& image, int x, int y, int width, int height, ImgProcType type);
// ARGB images. Their pixels are stored premultiplied: each is unpremultiplied,
// filtered and premultiplied again, so a colour never exceeds its alpha.
void ApplyColorMatrixARGB(juce::Image& image, int x, int y, int width, int height, ImgProcType type);
} // namespace ImgProcess
