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


def inpaint_model(inputs=("image", "mask")):
    """LaMa's contract: image [1, 3, 512, 512] in 0..1 and mask [1, 1, 512, 512]
    in {0, 1} -> colours on 0..255: out = 255 * (image * (1 - mask) + 0.5 * mask),
    so the marked area turns grey 128. `inputs` names them in the model's
    order: ("mask", "image") swaps them; a name without "mask" is found by
    position; a single input leaves the mask nowhere to go."""
    half = numpy_helper.from_array(np.array([0.5], np.float32), "half")
    one = numpy_helper.from_array(np.array([1.0], np.float32), "one")
    scale = numpy_helper.from_array(np.array([255.0], np.float32), "scale")
    image_shape = [1, 3, 512, 512]
    mask_shape = [1, 1, 512, 512]
    if len(inputs) == 1:
        nodes = [helper.make_node("Mul", [inputs[0], "scale"], ["output"])]
        graph_inputs = [helper.make_tensor_value_info(inputs[0], TensorProto.FLOAT, image_shape)]
        inits = [scale]
    else:
        image, mask = (inputs[1], inputs[0]) if inputs[0] == "mask" else inputs
        nodes = [
            helper.make_node("Sub", ["one", mask], ["keep"]),
            helper.make_node("Mul", [image, "keep"], ["kept"]),
            helper.make_node("Mul", [mask, "half"], ["grey"]),
            helper.make_node("Add", ["kept", "grey"], ["mixed"]),
            helper.make_node("Mul", ["mixed", "scale"], ["output"]),
        ]
        shapes = {image: image_shape, mask: mask_shape}
        graph_inputs = [helper.make_tensor_value_info(n, TensorProto.FLOAT, shapes[n]) for n in inputs]
        inits = [half, one, scale]
    graph = helper.make_graph(
        nodes, "inpaint", graph_inputs,
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, image_shape)], inits)
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])


def matting_model(kind="logits", side=None):
    """BiRefNet's contract: [1, 3, h, w] normalised -> [1, 1, h, w]. `kind`:
    "logits" = 8 x the channels' mean; "probabilities" = clip(0.25 x mean + 0.5,
    0, 1) (a black picture gives about 0.0035: above the black check, all
    alphas at or under 1); "zero"; "negative" = -1 - |mean|. `side` fixes the
    input's height and width (free when None)."""
    dims = [1, 3, side, side] if side else [1, 3, "h", "w"]
    out_dims = [1, 1, side, side] if side else [1, 1, "h", "w"]
    c = lambda name, v: numpy_helper.from_array(np.array([v], np.float32), name)
    nodes = [helper.make_node("ReduceMean", ["input"], ["mean"], axes=[1], keepdims=1)]
    inits = []
    if kind == "logits":
        nodes.append(helper.make_node("Mul", ["mean", "k"], ["output"]))
        inits.append(c("k", 8.0))
    elif kind == "probabilities":
        nodes += [
            helper.make_node("Mul", ["mean", "k"], ["scaled"]),
            helper.make_node("Add", ["scaled", "b"], ["shifted"]),
            helper.make_node("Clip", ["shifted", "lo", "hi"], ["output"]),
        ]
        inits += [c("k", 0.25), c("b", 0.5), numpy_helper.from_array(np.array(0.0, np.float32), "lo"), numpy_helper.from_array(np.array(1.0, np.float32), "hi")]
    elif kind == "zero":
        nodes.append(helper.make_node("Mul", ["mean", "k"], ["output"]))
        inits.append(c("k", 0.0))
    else:
        nodes += [
            helper.make_node("Abs", ["mean"], ["size"]),
            helper.make_node("Add", ["size", "k"], ["lifted"]),
            helper.make_node("Neg", ["lifted"], ["output"]),
        ]
        inits.append(c("k", 1.0))
    graph = helper.make_graph(
        nodes, "matting",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, dims)],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, out_dims)], inits)
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])


def inpaint_and_matting_models(out_dir):
    save(inpaint_model(), out_dir, "inpaint.onnx")
    save(inpaint_model(("mask", "image")), out_dir, "inpaint_swapped.onnx")
    save(inpaint_model(("image", "hint")), out_dir, "inpaint_unnamed.onnx")
    save(inpaint_model(("image",)), out_dir, "inpaint_single.onnx")
    save(matting_model("logits"), out_dir, "matting.onnx")
    save(matting_model("probabilities"), out_dir, "matting_prob.onnx")
    save(matting_model("zero"), out_dir, "matting_zero.onnx")
    save(matting_model("negative"), out_dir, "matting_negative.onnx")
    save(matting_model("logits", side=1024), out_dir, "matting_1024.onnx")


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


def visible_upscaler_model():
    """The general upscaler's shape and cost with a picture that survives the
    black-output check: the convolutions' (near-zero) detail added to the
    input repeated 4 x 4, so the page shows and writes a real result."""
    model = upscaler_model()
    graph = model.graph
    for node in graph.node:
        if "output" in node.output:
            node.output[0] = "detail"
    graph.initializer.extend([
        numpy_helper.from_array(np.zeros((0,), np.float32), "base_roi"),
        numpy_helper.from_array(np.array([1, 1, 4, 4], np.float32), "base_scales"),
    ])
    graph.node.extend([
        helper.make_node("Resize", ["input", "base_roi", "base_scales"], ["base"],
                         mode="nearest", coordinate_transformation_mode="asymmetric", nearest_mode="floor"),
        helper.make_node("Add", ["detail", "base"], ["output"]),
    ])
    return model


OCR_DICT_ENTRIES = 100


def ocr_detector_model():
    """Text detector stand-in: [1, 3, h, w] -> sigmoid(20 (0.2 - channel mean)) as [1, 1, h, w], so dark marks are text."""
    consts = [numpy_helper.from_array(np.array([0.2], np.float32), "level"),
              numpy_helper.from_array(np.array([20.0], np.float32), "gain")]
    nodes = [
        helper.make_node("ReduceMean", ["x"], ["mean"], axes=[1], keepdims=1),
        helper.make_node("Sub", ["level", "mean"], ["below"]),
        helper.make_node("Mul", ["below", "gain"], ["logit"]),
        helper.make_node("Sigmoid", ["logit"], ["prob"]),
    ]
    graph = helper.make_graph(
        nodes, "ocr_det",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, [1, 3, "h", "w"])],
        [helper.make_tensor_value_info("prob", TensorProto.FLOAT, [1, 1, "h", "w"])],
        consts)
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])


def ocr_recognizer_model(fixed_width=None):
    """Line recogniser stand-in: [1, 3, 48, W] -> softmax [1, W / 8, 102]; a band of
    columns holding dark pixels reads as class 1, a light one as the blank, the others never.
    102 classes: a 100-entry dictionary, the blank and the space class."""
    classes = OCR_DICT_ENTRIES + 2
    weight = np.zeros((classes,), np.float32)
    weight[0], weight[1] = -20.0, 20.0
    bias = np.full((classes,), -30.0, np.float32)
    bias[0] = bias[1] = 0.0
    consts = [numpy_helper.from_array(weight, "weight"), numpy_helper.from_array(bias, "bias"),
              numpy_helper.from_array(np.array([-1.0], np.float32), "neg"),
              numpy_helper.from_array(np.array([0, -1, 1], np.int64), "shape")]
    nodes = [
        helper.make_node("ReduceMean", ["x"], ["grey"], axes=[1], keepdims=1),
        helper.make_node("ReduceMin", ["grey"], ["cols"], axes=[2], keepdims=1),
        helper.make_node("AveragePool", ["cols"], ["steps"], kernel_shape=[1, 8], strides=[1, 8]),
        helper.make_node("Mul", ["steps", "neg"], ["dark"]),
        helper.make_node("Reshape", ["dark", "shape"], ["column"]),
        helper.make_node("Mul", ["column", "weight"], ["scaled"]),
        helper.make_node("Add", ["scaled", "bias"], ["logits"]),
        helper.make_node("Softmax", ["logits"], ["probs"], axis=2),
    ]
    width = fixed_width if fixed_width else "w"
    steps = fixed_width // 8 if fixed_width else "t"
    graph = helper.make_graph(
        nodes, "ocr_rec",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, [1, 3, 48, width])],
        [helper.make_tensor_value_info("probs", TensorProto.FLOAT, [1, steps, classes])],
        consts)
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])


def ocr_models(out_dir):
    save(ocr_detector_model(), out_dir, "ocr_det.onnx")
    save(ocr_recognizer_model(), out_dir, "ocr_rec.onnx")
    save(ocr_recognizer_model(fixed_width=320), out_dir, "ocr_rec_fixed.onnx")


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "tests/models/out"
    os.makedirs(out_dir, exist_ok=True)
    save(corner_model(), out_dir, "corners.onnx")
    save(corner_model(weak_index=2), out_dir, "corners_weak.onnx")
    save(upscaler_model(), out_dir, "upscaler.onnx")
    save(doubler_model(), out_dir, "doubler.onnx")
    inpaint_and_matting_models(out_dir)
    save(nearest_upscaler_model(), out_dir, "upscale_nearest4.onnx")
    save(nearest_upscaler_model(zero=True), out_dir, "upscale_zero.onnx")
    save(visible_upscaler_model(), out_dir, "upscale_compute.onnx")
    ocr_models(out_dir)


if __name__ == "__main__":
    main()
