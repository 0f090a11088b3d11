# The building site of bench/RenderBench.cpp built in Godot: the same grid,
# kinds, sizes and materials from the same seeded sequence, the same camera,
# sun and shadow, so its frame rate can stand beside ours. Our x axis points
# to the right of a camera looking along +z, Godot's to its left: x is
# negated here, so both pictures show the same site the same way round. Set by the
# environment (Godot 3 has no arguments of its own for a project):
#   GW_GODOT_OBJECTS  objects on the site (1000)
#   GW_GODOT_WARMUP   frames drawn before timing starts (20)
#   GW_GODOT_FRAMES   frames timed at most (300)
#   GW_GODOT_SECONDS  seconds timed at most (20); at least 20 frames are timed
#   GW_GODOT_MSAA     "0": no multisampling (the project's is 4x)
#   GW_GODOT_SHOT     a PNG to write after the warm-up instead of timing
#   GW_GODOT_FIRST    "1": quit once the first frame is drawn (start-up time)
# Prints one line, e.g.
#   godot-bench objects=1000 frames=300 fps_median=22.9 draw_calls=4114
extends Spatial

var objects := 1000
var warmup := 20
var max_frames := 300
var max_usec := 20000000
var shot := ""
var frame := 0
var last_usec := 0
var timing_since := 0
var frame_usecs := []
var draw_calls := 0

# The bench's linear congruential sequence, read as its float: the 32-bit
# state rounded to a 24-bit mantissa, then scaled by 2^-32.
var seed_state := 12345


func rnd() -> float:
	seed_state = (seed_state * 1664525 + 1013904223) & 0xFFFFFFFF
	var v: int = seed_state
	var bits := 0
	while (v >> bits) > 0:
		bits += 1
	if bits > 24:
		var shift := bits - 24
		var half := 1 << (shift - 1)
		var rest: int = v & ((1 << shift) - 1)
		v = v >> shift
		if rest > half or (rest == half and (v & 1) == 1):
			v += 1
		v = v << shift
	return float(v) / 4294967296.0


func env_int(name: String, fallback: int) -> int:
	var s := OS.get_environment(name)
	return int(s) if s.is_valid_integer() else fallback


func material(colour: Color) -> SpatialMaterial:
	# Lambert diffuse without a specular term, as our scene shader lights.
	var m := SpatialMaterial.new()
	m.albedo_color = colour
	m.params_diffuse_mode = SpatialMaterial.DIFFUSE_LAMBERT
	m.params_specular_mode = SpatialMaterial.SPECULAR_DISABLED
	m.roughness = 1.0
	if colour.a < 1.0:
		m.flags_transparent = true
	return m


func add(mesh: Mesh, mat: Material, basis: Basis, position: Vector3) -> void:
	var o := MeshInstance.new()
	o.mesh = mesh
	o.material_override = mat
	o.transform = Transform(basis, position)
	add_child(o)


func build() -> void:
	var colours := [Color(0.62, 0.62, 0.6), Color(0.72, 0.56, 0.38), Color(0.55, 0.57, 0.6),
			Color(0.6, 0.42, 0.25), Color(0.9, 0.2, 0.1), Color(0.3, 0.5, 0.9, 0.5)]
	var mats := []
	for c in colours:
		mats.append(material(c))

	# Our meshes: a unit box, a cylinder of radius 0.5 from y -1 to 1 (16
	# segments), a sphere of radius 0.5 (10 rings, 16 segments), a capsule of
	# radius 0.5 from y -1 to 1, a 10 m square plane.
	var box := CubeMesh.new()
	box.size = Vector3(1, 1, 1)
	var cylinder := CylinderMesh.new()
	cylinder.top_radius = 0.5
	cylinder.bottom_radius = 0.5
	cylinder.height = 2.0
	cylinder.radial_segments = 16
	cylinder.rings = 0
	var sphere := SphereMesh.new()
	sphere.radius = 0.5
	sphere.height = 1.0
	sphere.radial_segments = 16
	sphere.rings = 10
	var capsule := CapsuleMesh.new() # lies along z in Godot 3: stood up below
	capsule.radius = 0.5
	capsule.mid_height = 1.0
	capsule.radial_segments = 16
	capsule.rings = 4
	var stand_up := Basis(Vector3(1, 0, 0), PI / 2)

	var ground := PlaneMesh.new()
	ground.size = Vector2(120, 120)
	add(ground, material(Color(0.45, 0.34, 0.22)), Basis(), Vector3.ZERO)

	# A square grid as large as the count needs, 1.6 m apart; kinds 0 box,
	# 1 cylinder, 2 sphere, 4 capsule, drawn from the sequence in the bench's order.
	var side := int(ceil(sqrt(float(objects))))
	for i in range(objects):
		var x := (i % side - side / 2.0) * 1.6
		var z := (int(i / side) - side / 2.0) * 1.6
		var kind := 0
		if int(rnd() * 4) == 3:
			kind = 4
		elif int(rnd() * 3) == 2:
			kind = 2
		else:
			kind = int(rnd() * 2)
		var h := 0.4 + rnd() * 1.4
		var scale := Vector3(0.8, h * 0.5, 0.8)
		if kind == 0:
			var sx := 0.6 + rnd() * 0.6
			var sz := 0.6 + rnd() * 0.6
			scale = Vector3(sx, h, sz)
		elif kind == 2:
			scale = Vector3(0.8, 0.8, 0.8)
		var y := h * 0.5
		if kind == 0:
			y = h / 2
		elif kind == 2:
			y = 0.4
		var mat: Material = mats[5] if i % 50 == 7 else mats[int(rnd() * 5)]
		var basis := Basis().scaled(scale)
		var mesh: Mesh = box
		if kind == 1:
			mesh = cylinder
		elif kind == 2:
			mesh = sphere
		elif kind == 4:
			mesh = capsule
			basis = basis * stand_up
		add(mesh, mat, basis, Vector3(-x, y, z))

	# Ours looks along +z from (0, 28, -62), tilted 28 degrees down; 60 degrees
	# vertical field of view, clip at 0.3 and 500 m.
	var camera := Camera.new()
	camera.fov = 60
	camera.near = 0.3
	camera.far = 500
	var eye := Vector3(0, 28, -62)
	var pitch := deg2rad(28)
	add_child(camera)
	camera.look_at_from_position(eye, eye + Vector3(0, -sin(pitch), cos(pitch)), Vector3.UP)
	camera.current = true

	# The sun: towards (-0.4, 0.8, -0.45) in ours (x mirrored here), one
	# orthographic shadow map over 60 m of the view.
	var sun := DirectionalLight.new()
	sun.light_color = Color(0.95, 0.9, 0.8)
	sun.shadow_enabled = true
	sun.directional_shadow_mode = DirectionalLight.SHADOW_ORTHOGONAL
	sun.directional_shadow_max_distance = 60
	add_child(sun)
	sun.look_at_from_position(Vector3.ZERO, -Vector3(0.4, 0.8, -0.45).normalized(), Vector3(0, 0, 1))

	# Sky colour behind, an ambient between our sky and ground terms, distance fog to the sky.
	var sky := Color(0.62, 0.76, 0.9)
	var e := Environment.new()
	e.background_mode = Environment.BG_COLOR
	e.background_color = sky
	e.ambient_light_color = Color(0.41, 0.43, 0.45)
	e.ambient_light_energy = 1.0
	e.fog_enabled = true
	e.fog_color = sky
	e.fog_depth_enabled = true
	e.fog_depth_begin = 20
	e.fog_depth_end = 350
	e.fog_depth_curve = 1.3
	var world := WorldEnvironment.new()
	world.environment = e
	add_child(world)


func _ready() -> void:
	objects = env_int("GW_GODOT_OBJECTS", objects)
	warmup = env_int("GW_GODOT_WARMUP", warmup)
	max_frames = env_int("GW_GODOT_FRAMES", max_frames)
	max_usec = env_int("GW_GODOT_SECONDS", max_usec / 1000000) * 1000000
	shot = OS.get_environment("GW_GODOT_SHOT")
	if OS.get_environment("GW_GODOT_MSAA") == "0":
		get_viewport().msaa = Viewport.MSAA_DISABLED
	build()
	if OS.get_environment("GW_GODOT_FIRST") == "1":
		VisualServer.connect("frame_post_draw", self, "_first_drawn")


func _first_drawn() -> void:
	VisualServer.disconnect("frame_post_draw", self, "_first_drawn")
	print("godot-bench objects=%d first_frame_ms=%d" % [objects, OS.get_ticks_msec()])
	get_tree().quit()


func _process(_delta: float) -> void:
	var now := OS.get_ticks_usec()
	frame += 1
	if frame == warmup:
		if shot != "":
			VisualServer.connect("frame_post_draw", self, "_save_shot")
			set_process(false)
			return
		timing_since = now
	elif frame > warmup:
		frame_usecs.append(now - last_usec)
		draw_calls = int(Performance.get_monitor(Performance.RENDER_DRAW_CALLS_IN_FRAME))
		if frame_usecs.size() >= max_frames or (now - timing_since >= max_usec and frame_usecs.size() >= 20):
			report()
	last_usec = now


func _save_shot() -> void:
	VisualServer.disconnect("frame_post_draw", self, "_save_shot")
	var image := get_viewport().get_texture().get_data()
	image.flip_y()
	image.save_png(shot)
	print("godot-bench objects=%d shot=%s" % [objects, shot])
	get_tree().quit()


func report() -> void:
	set_process(false)
	frame_usecs.sort()
	var median: int = frame_usecs[frame_usecs.size() / 2]
	print("godot-bench objects=%d frames=%d fps_median=%.1f draw_calls=%d" % [objects, frame_usecs.size(),
			1000000.0 / median, draw_calls])
	get_tree().quit()
