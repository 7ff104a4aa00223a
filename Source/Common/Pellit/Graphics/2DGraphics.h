#pragma once

namespace Pellit::Graphics {

// A drawing object. Holders that own one destroy it through this face.
class I2DGraphics
{
public:
    virtual ~I2DGraphics() = default;
};

} // namespace Pellit::Graphics
