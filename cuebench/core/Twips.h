#pragma once
// The runner's forms keep the layout they were drawn with, in twips; 15
// twips make one pixel.
inline constexpr int twipsToPixels(int twips)
{
    return twips / 15;
}
