#!/usr/bin/python3
"""Builds the stand-in models the tests run, with the tensor contracts of the
real ones and weights of no use: the real files are not available here.

    /usr/bin/python3 tests/models/make_models.py OUT_DIR

Debian's python3-onnx (1.12) writes ONNX files any ONNX Runtime since 1.14
reads. Outputs are deterministic (fixed seeds), so the digests the end-to-end
tests compute stay the same between runs.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 13
IR_VERSION = 8

# Corner peaks as fractions (x, y) of the picture, in the order tl, tr, br, bl.
CORNERS = [(0.20, 0.25), (0.80, 0.20), (0.75, 0.80), (0.25, 0.70)]


def save(model, out_dir, name):
    model.ir_version = IR_VERSION
    onnx.checker.check_model(model)
    path = os.path.join(out_dir, name)
    onnx.save(model, path)
    return path


def heat_maps(weak_index=None):
    """Four 128 x 128 Gaussian peaks; `weak_index` stays below 127/255 everywhere."""
    ys, xs = np.mgrid[0:128, 0:128].astype(np.float32)
    maps = []
    for i, (fx, fy) in enumerate(CORNERS):
        # Centre such that the map's pixel centres put the peak at fx, fy of the picture.
        cx, cy = fx * 128 - 0.5, fy * 128 - 0.5
        peak = 0.45 if i == weak_index else 1.0
        maps.append(peak * np.exp(-((xs - cx) ** 2 + (ys - cy) ** 2) / (2 * 3.0 ** 2)))
    return np.stack(maps)[None].astype(np.float32)


def corner_model(weak_index=None):
    """Input [1, 3, 256, 256] -> heat maps [1, 4, 128, 128], whatever the picture."""
    peaks = numpy_helper.from_array(heat_maps(weak_index), "peaks")
    zero = numpy_helper.from_array(np.zeros((1,), np.float32), "zero")
    nodes = [
        helper.make_node("ReduceMean", ["img"], ["mean"], keepdims=1),
        helper.make_node("Mul", ["mean", "zero"], ["nothing"]),
        helper.make_node("Add", ["nothing", "peaks"], ["heatmap"]),
    ]
    graph = helper.make_graph(
        nodes, "corners",
        [helper.make_tensor_value_info("img", TensorProto.FLOAT, [1, 3, 256, 256])],
        [helper.make_tensor_value_info("heatmap", TensorProto.FLOAT, [1, 4, 128, 128])],
        [peaks, zero])
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])


def upscaler_model(convs=32, channels=64, scale=4, seed=7):
    """Shaped like the general x4 upscaler: a first convolution, `convs`
    convolutions of `channels` channels with PReLU, a last one to 3 x scale²
    channels and depth-to-space."""
    rng = np.random.default_rng(seed)
    inits, nodes = [], []

    def conv(src, dst, cin, cout, idx):
        w = (rng.standard_normal((cout, cin, 3, 3)) * (0.5 / np.sqrt(cin * 9))).astype(np.float32)
        b = np.zeros((cout,), np.float32)
        inits.extend([numpy_helper.from_array(w, f"w{idx}"), numpy_helper.from_array(b, f"b{idx}")])
        nodes.append(helper.make_node("Conv", [src, f"w{idx}", f"b{idx}"], [dst], pads=[1, 1, 1, 1]))

    def prelu(src, dst, ch, idx):
        slope = np.full((ch, 1, 1), 0.1, np.float32)
        inits.append(numpy_helper.from_array(slope, f"a{idx}"))
        nodes.append(helper.make_node("PRelu", [src, f"a{idx}"], [dst]))

    conv("input", "c0", 3, channels, 0)
    prelu("c0", "p0", channels, 0)
    src = "p0"
    for i in range(1, convs + 1):
        conv(src, f"c{i}", channels, channels, i)
        prelu(f"c{i}", f"p{i}", channels, i)
        src = f"p{i}"
    conv(src, "last", channels, 3 * scale * scale, convs + 1)
    nodes.append(helper.make_node("DepthToSpace", ["last"], ["output"], blocksize=scale, mode="DCR"))
    graph = helper.make_graph(
        nodes, "upscaler",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, "h", "w"])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 3, "oh", "ow"])],
        inits)
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])


def doubler_model():
    """Two inputs, one with free dimensions: y = a x 2 + sum(b)."""
    two = numpy_helper.from_array(np.array([2.0], np.float32), "two")
    nodes = [
        helper.make_node("Mul", ["a", "two"], ["twice"]),
        helper.make_node("ReduceSum", ["b"], ["total"], keepdims=1),
        helper.make_node("Add", ["twice", "total"], ["y"]),
    ]
    graph = helper.make_graph(
        nodes, "doubler",
        [helper.make_tensor_value_info("a", TensorProto.FLOAT, [1, 3, "h", "w"]),
         helper.make_tensor_value_info("b", TensorProto.FLOAT, [1, 2])],
        [helper.make_tensor_value_info("y", TensorProto.FLOAT, [1, 3, "h", "w"])],
        [two])
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])


def nearest_upscaler_model(scale=4, zero=False):
    """Input [1, 3, h, w] -> each pixel repeated scale x scale times (Resize,
    nearest, floor of the asymmetric coordinate), or all zeros of that size."""
    roi = numpy_helper.from_array(np.zeros((0,), np.float32), "roi")
    scales = numpy_helper.from_array(np.array([1, 1, scale, scale], np.float32), "scales")
    inits = [roi, scales]
    nodes = [helper.make_node("Resize", ["input", "roi", "scales"], ["big" if zero else "output"],
                              mode="nearest", coordinate_transformation_mode="asymmetric", nearest_mode="floor")]
    if zero:
        inits.append(numpy_helper.from_array(np.zeros((1,), np.float32), "nought"))
        nodes.append(helper.make_node("Mul", ["big", "nought"], ["output"]))
    graph = helper.make_graph(
        nodes, "nearest_upscaler",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, "h", "w"])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 3, "oh", "ow"])],
        inits)
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])


def lit_upscaler_model():
    """The general-shaped compute stand-in with 0.5 added to its output: its
    own output is near zero, which the upscaler takes for a failed run on
    anything but a dark picture. Same cost per tile."""
    model = upscaler_model()
    graph = model.graph
    last = [n for n in graph.node if n.op_type == "DepthToSpace"][0]
    last.output[0] = "unlit"
    graph.initializer.append(numpy_helper.from_array(np.array([0.5], np.float32), "half"))
    graph.node.append(helper.make_node("Add", ["unlit", "half"], ["output"]))
    return model


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "tests/models/out"
    os.makedirs(out_dir, exist_ok=True)
    save(corner_model(), out_dir, "corners.onnx")
    save(corner_model(weak_index=2), out_dir, "corners_weak.onnx")
    save(upscaler_model(), out_dir, "upscaler.onnx")
    save(doubler_model(), out_dir, "doubler.onnx")
    save(nearest_upscaler_model(), out_dir, "upscale_nearest4.onnx")
    save(nearest_upscaler_model(zero=True), out_dir, "upscale_zero.onnx")
    save(lit_upscaler_model(), out_dir, "upscaler_lit.onnx")


if __name__ == "__main__":
    main()
