// placeholder until the layer's first type lands
