#!/usr/bin/python3
"""Times ezdxf writing the drawing the dxf_save benchmark saves: N mixed
entities (per ten: 3 lines, 2 circles, 1 arc, 2 polylines of 4 vertices,
1 text, 1 ellipse). Prints JSON: build and save seconds."""
import json
import math
import os
import sys
import tempfile
import time

import ezdxf

n = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
doc = ezdxf.new("R2000")
msp = doc.modelspace()
t0 = time.perf_counter()
for i in range(n):
    k = i % 10
    x = float(i % 1000)
    y = float(i // 1000)
    if k < 3:
        msp.add_line((x, y, 0), (x + 1.5, y + 0.25, 0), dxfattribs={"layer": "CENTER"})
    elif k < 5:
        msp.add_circle((x, y, 0), 0.75)
    elif k == 5:
        msp.add_arc((x, y, 0), 0.5, 30.0, 120.0)
    elif k < 8:
        msp.add_lwpolyline([(x, y, 0, 0, 0.4142), (x + 1, y, 0, 0, 0), (x + 1, y + 1, 0, 0, 0), (x, y + 1, 0, 0, 0)],
                           format="xyseb", close=True)
    elif k == 8:
        msp.add_text("M%d" % i, dxfattribs={"insert": (x, y, 0), "height": 2.5})
    else:
        msp.add_ellipse((x, y, 0), (2, 0, 0), 0.5)
t1 = time.perf_counter()
path = os.path.join(tempfile.gettempdir(), "ezdxf_bench_%d.dxf" % os.getpid())
doc.saveas(path)
t2 = time.perf_counter()
os.remove(path)
print(json.dumps({"entities": n, "build_s": t1 - t0, "save_s": t2 - t1}))
