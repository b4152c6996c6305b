/*
 * Turns module bundles and built-in tables into the editor's archives and XML files. For each
 * bundle, writeEditorData probes the module, builds its pictures and description, and hands them
 * to writeArchive. That and writeCommonArchive only supply the content; packStaged lays it out in
 * a scratch folder, packs it in memory and passes the bytes to writeReplacing. A failure is noted
 * in the error list and the remaining outputs are still attempted.
 */
#include "ModuleData.h"

#include "Catalog.h"
#include "CommonFrames.h"
#include "KrcWriter.h"
#include "ModuleProbe.h"

namespace artgen
{
namespace
{
juce::MemoryBlock pngOf(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

juce::String xmlText(const juce::XmlElement& e, bool singleLine)
{
    auto format = juce::XmlElement::TextFormat();
    if (singleLine)
        format = format.singleLine();
    return e.toString(format);
}

bool writeText(const juce::File& target, const juce::String& text)
{
    // The pointer refers to the caller's string, which outlives this call. sizeInBytes counts the
    // closing zero, so one is taken off: "abc" reports 4 and 3 bytes are written.
    const auto utf8 = text.toUTF8();
    return writeReplacing(target, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

// Lays the archive's content out in a scratch folder, packs it and puts the
// archive in place in one rename.
bool packStaged(const juce::File& folder, const juce::String& type,
                const std::function<bool(const juce::File& staging)>& fill, juce::String& error)
{
    const auto staging = folder.getChildFile(".artgen-" + type);
    // Removes what an interrupted run may have left, since leftover pictures would otherwise be
    // packed into the new archive.
    staging.deleteRecursively();
    if (!staging.createDirectory() || !fill(staging))
    {
        staging.deleteRecursively();
        error = type + ": cannot lay out the archive's content";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    const bool built = krc::buildArchive(staging.getFullPathName().toStdString(), bytes, why);
    // The archive is already in memory, so the scratch folder can go before the result is checked,
    // and both outcomes leave it removed.
    staging.deleteRecursively();
    if (!built)
    {
        error = type + ": " + juce::String(why);
        return false;
    }
    if (!writeReplacing(folder.getChildFile(type + ".krc"), bytes.data(), bytes.size()))
    {
        error = type + ": cannot write the archive";
        return false;
    }
    return true;
}
} // namespace

bool writeReplacing(const juce::File& target, const void* data, size_t size)
{
    if (!target.getParentDirectory().createDirectory())
        return false;
    // The temporary file is in the target's own folder, so the final move stays on one volume.
    // Until that move the target is untouched, and a failed write removes the partial file.
    const auto temp = target.getSiblingFile(target.getFileName() + ".part");
    if (!temp.replaceWithData(data, size))
    {
        temp.deleteFile();
        return false;
    }
    return temp.moveFileTo(target);
}

bool writeArchive(const juce::File& folder, const juce::String& type, const ModuleResources& resources,
                  juce::String& error)
{
    return packStaged(
        folder, type,
        [&](const juce::File& staging)
        {
            const auto xml = toXml(resources.description);
            // The flags ask for UTF-8 without a byte order mark, with plain "\n" line ends on
            // every platform. From here on ok is tested first, so the first failure stops later
            // writes.
            bool ok = staging.getChildFile("EfxType.xml").replaceWithText(xmlText(*xml, false), false, false, "\n");
            const auto pictures = staging.getChildFile("resource");
            ok = ok && pictures.createDirectory();
            for (const auto& p : resources.pictures)
            {
                const auto png = pngOf(p.image);
                ok = ok && pictures.getChildFile(p.name).replaceWithData(png.getData(), png.getSize());
            }
            return ok;
        },
        error);
}

bool writeCommonArchive(const juce::File& folder, juce::String& error)
{
    return packStaged(
        folder, "Common",
        [](const juce::File& staging)
        {
            const auto pictures = staging.getChildFile("resource");
            bool ok = pictures.createDirectory();
            // A set that gives 0 frames still yields one picture, from render(0); a set of 3
            // yields frames 0, 1 and 2.
            for (const auto& set : commonFrames())
                for (int f = 0; f < juce::jmax(1, set.frames); ++f)
                {
                    const auto png = pngOf(set.render(f));
                    ok = ok &&
                         pictures.getChildFile(set.frameName(f) + ".png").replaceWithData(png.getData(), png.getSize());
                }
            return ok;
        },
        error);
}

juce::StringArray bundleTypes(const juce::File& resources)
{
    juce::StringArray types;
    for (const auto& f : resources.findChildFiles(juce::File::findFiles, false, "*.kpm"))
        types.add(f.getFileNameWithoutExtension());
    // The folder search promises no order, so sorting (with case) keeps the processing order and
    // the error list repeatable.
    types.sort(false);
    return types;
}

bool writeEditorData(const juce::File& resources, juce::StringArray& errors)
{
    const auto folder = resources.getFullPathName().toStdString();
    for (const auto& type : bundleTypes(resources))
    {
        ModuleInfo info;
        std::string why;
        if (!probeModule(folder, type.toStdString(), info, why))
        {
            errors.add(type + ": " + juce::String(why));
            continue;
        }
        juce::String error;
        if (!writeArchive(resources, type, buildModuleResources(info), error))
            errors.add(error);
    }
    juce::String error;
    if (!writeArchive(resources, "AmpMdl", buildAmpModelResources(), error))
        errors.add(error);
    if (!writeCommonArchive(resources, error))
        errors.add(error);
    if (!writeText(resources.getChildFile("KJ_catalog.xml"), xmlText(*buildCatalog(), false)))
        errors.add("cannot write KJ_catalog.xml");
    // The combination file's keys are whole element texts: written on one
    // line, no layout whitespace can join them.
    if (!writeText(resources.getChildFile("Kpm_combi.xml"), xmlText(*buildCombinations(), true)))
        errors.add("cannot write Kpm_combi.xml");
    // Tests the whole list, so messages the caller left in it beforehand also give false.
    return errors.isEmpty();
}
} // namespace artgen
