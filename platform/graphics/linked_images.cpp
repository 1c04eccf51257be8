/*
 * Defines the linked images: two drivers, whose font pointer is null, and two stroked fonts that
 * point at their stroke data, which RegisterFont requires; it makes the one named LITT font 2.
 */
#include "platform/graphics/linked_images.h"

namespace graph {

const LinkedImage kEgaVgaDriverImage = {LinkedImage::kSignature, LinkedImage::Kind::Driver16,
                                        "EGAVGA", nullptr};
const LinkedImage kSvga256DriverImage = {LinkedImage::kSignature, LinkedImage::Kind::Driver256,
                                         "SVGA256", nullptr};
const LinkedImage kSmallFontImage = {LinkedImage::kSignature, LinkedImage::Kind::StrokeFont, "LITT",
                                     &kSmallStrokeFont};
const LinkedImage kUserFontImage = {LinkedImage::kSignature, LinkedImage::Kind::StrokeFont, "OS2F",
                                    &kUserStrokeFont};

}  // namespace graph
