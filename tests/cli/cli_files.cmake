# The command line tried as a hostile user would: special files, links,
# read-only files, outputs that name inputs, concurrent writers, loose
# numbers. Every refusal must come before any work, say why, and leave every
# file as it was.
set(work ${OUT})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
file(COPY ${SRC}/examples/busy_shop.sif DESTINATION ${work})
file(RENAME ${work}/busy_shop.sif ${work}/p.sif)
file(READ ${work}/p.sif problem_text)

# Runs vema in the work folder; fails unless it exits with expected_status
# and, when needle is not empty, standard error (or output) contains it.
function(expect_status expected_status needle)
  execute_process(COMMAND ${VEMA} ${ARGN} WORKING_DIRECTORY ${work} TIMEOUT 60
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "vema ${ARGN}: exit ${status}, expected ${expected_status}\n${out}\n${err}")
  endif()
  if(NOT needle STREQUAL "")
    string(FIND "${err}${out}" "${needle}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "vema ${ARGN}: no '${needle}' in\n${err}${out}")
    endif()
  endif()
endfunction()

function(expect_unchanged path expected_text)
  file(READ ${path} now)
  if(NOT now STREQUAL expected_text)
    message(FATAL_ERROR "${path} was changed")
  endif()
endfunction()

# --- Inputs are read once, and only from regular files.
expect_status(3 "cannot open '${work}': is a folder" info ${work})
execute_process(COMMAND cat ${work}/p.sif COMMAND ${VEMA} info /dev/stdin TIMEOUT 60
                RESULT_VARIABLE status ERROR_VARIABLE err)
string(FIND "${err}" "cannot open '/dev/stdin': not a regular file" found)
if(NOT status EQUAL 3 OR found EQUAL -1)
  message(FATAL_ERROR "info /dev/stdin from a pipe: exit ${status}\n${err}")
endif()
execute_process(COMMAND mkfifo ${work}/fifo.sif)
expect_status(3 "not a regular file" check fifo.sif)
expect_status(3 "not a regular file" solve fifo.sif --steps 2)

# --- A long line is a warning the planner sees.
file(WRITE ${work}/long.sif "${problem_text}")
string(REPEAT "9" 125 long_line)
file(APPEND ${work}/long.sif "${long_line}\n")
expect_status(1 "Line is longer than 124 characters; it and the lines after it are ignored. -> line_"
              check long.sif)

# --- No output may name an input or another output; all are checked first.
expect_status(64 "--log 'p.sif' is the input file 'p.sif'" solve p.sif --steps 2 --log p.sif)
expect_status(64 "is the input file" solve p.sif --steps 2 --log l.txt --out p.sif)
file(CREATE_LINK p.sif ${work}/link.sch SYMBOLIC)
expect_status(64 "is the input file" random p.sif -o link.sch)
expect_unchanged(${work}/p.sif "${problem_text}")
expect_status(64 "--out and --log name the same file" solve p.sif --steps 2 --out x.sch --log x.sch)
expect_status(64 "--out: cannot write 'missing/x.sch': no such folder 'missing'"
              solve p.sif --steps 2 --log before.txt --out missing/x.sch)
if(EXISTS ${work}/before.txt)
  message(FATAL_ERROR "solve ran although its --out could not be written")
endif()
# Special files of our own: a faulty build run as root must never replace a
# device of the machine.
execute_process(COMMAND mkfifo ${work}/out.fifo)
expect_status(64 "--log: cannot write 'out.fifo': not a regular file" solve p.sif --steps 2 --log out.fifo)
expect_status(64 "--out: cannot write 'out.fifo': not a regular file" random p.sif -o out.fifo)
execute_process(COMMAND test -p ${work}/out.fifo RESULT_VARIABLE not_pipe)
if(NOT not_pipe EQUAL 0)
  message(FATAL_ERROR "out.fifo is no longer a pipe")
endif()
file(WRITE ${work}/read_only.sch "keep")
file(CHMOD ${work}/read_only.sch PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
expect_status(64 "cannot write 'read_only.sch': read-only file" random p.sif -o read_only.sch)
expect_unchanged(${work}/read_only.sch "keep")
expect_status(64 "cannot write 'missing/g.sif': no such folder" generate -o missing/g.sif)

# --- Two writers of one file leave one of their files, whole.
expect_status(0 "" random p.sif -o a.sch --seed 1)
expect_status(0 "" random p.sif -o b.sch --seed 2)
expect_status(0 "" release p.sif a.sch -o a.rsf)
expect_status(0 "" release p.sif b.sch -o b.rsf)
file(READ ${work}/a.rsf a_text)
file(READ ${work}/b.rsf b_text)
foreach(round RANGE 20)
  execute_process(COMMAND ${VEMA} release p.sif a.sch -o shared.rsf
                  COMMAND ${VEMA} release p.sif b.sch -o shared.rsf
                  WORKING_DIRECTORY ${work} RESULTS_VARIABLE statuses ERROR_QUIET)
  file(READ ${work}/shared.rsf shared)
  if(NOT statuses STREQUAL "0;0" OR (NOT shared STREQUAL a_text AND NOT shared STREQUAL b_text))
    message(FATAL_ERROR "concurrent releases: ${statuses}, mixed file in round ${round}")
  endif()
endforeach()

# --- Numbers are plain decimals in their documented ranges.
expect_status(0 "" solve p.sif --steps 5 --loops 5 --log l.txt)
expect_status(0 "" perftest p.sif --iterations 1 --steps 5 --loops 5 --log l.txt)
expect_status(64 "--min-loop 21: The value of the AutoStop field is out of the range!"
              solve p.sif --method autostop --loops 20 --min-loop 21)
foreach(seed -1 99999999999999999999 18446744073709551616 0x10)
  expect_status(64 "--seed takes a whole number" random p.sif -o s.sch --seed "${seed}")
endforeach()
expect_status(64 "--seed" random p.sif -o s.sch --seed "")
expect_status(64 "--time-limit takes a whole number in [1 - 241]" solve p.sif --time-limit 0)
expect_status(64 "--steps takes a whole number" solve p.sif --steps 1e3)
expect_status(64 "--method takes a whole number" start p.sif --method 0x3 -o s.sch)
foreach(list +1,2,3,4,5,6 " 1,2,3,4,5,6" 1,2,3,4,5,6, "")
  expect_status(64 "--priorities" solve p.sif --priorities "${list}")
endforeach()

# --- More threads than the machine has are capped unless forced.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores LESS 256)
  expect_status(0 "--threads 256 capped at the" perftest p.sif --iterations 2 --steps 3 --loops 3
                --threads 256 --log l.txt)
endif()

# --- The generator writes only files its checker accepts.
# An average of 0 machines per group (the field's range is [0 - 100]) gives
# one machine where the first orders can use it, at either end of its deviation.
foreach(deviation 0 100)
  file(REMOVE ${work}/g.sif)
  expect_status(0 "Machines: 1\n" generate -o g.sif --seed 3 --machines-per-group 0
                --machines-per-group-deviation ${deviation})
  execute_process(COMMAND ${VEMA} check g.sif WORKING_DIRECTORY ${work} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out)
  if(NOT EXISTS ${work}/g.sif OR status GREATER 1)
    message(FATAL_ERROR "generate --machines-per-group 0 (deviation ${deviation}): checker says ${status}\n${out}")
  endif()
endforeach()
expect_status(64 "Average num. of parallel machines in a group field is out of the range! It must be in [0 - 100]."
              generate -o g.sif --machines-per-group 101)
foreach(seed 1 2 3 4 5)
  expect_status(0 "" generate -o g.sif --seed ${seed} --machines-per-group 1
                --machines-per-group-deviation 100 --machine-speed 1 --machine-speed-deviation 100
                --availability-length 1 --availability-length-deviation 100
                --unavailability-length 1 --unavailability-length-deviation 100
                --orders-per-type 1 --orders-per-type-deviation 100 --jobs-per-order 1
                --jobs-per-order-deviation 100 --job-size 1 --job-size-deviation 100)
  execute_process(COMMAND ${VEMA} check g.sif WORKING_DIRECTORY ${work} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out)
  if(status GREATER 1)
    message(FATAL_ERROR "generated file refused by the checker (seed ${seed}):\n${out}")
  endif()
endforeach()

# --- Rescheduling: strict changes, no released file that would move started tasks.
expect_status(0 "" solve p.sif --steps 20 --loops 10 --seed 7 --log l.txt --out best.sch)
expect_status(0 "" release p.sif best.sch -o plan.rsf)
file(READ ${work}/plan.rsf plan_text)
expect_status(64 "--release is not available for a rescheduled plan"
              reschedule plan.rsf --freeze 100 --release new.rsf)
expect_status(64 "is the input file" reschedule plan.rsf --freeze 100 --log plan.rsf)
expect_unchanged(${work}/plan.rsf "${plan_text}")
expect_status(64 "--freeze" reschedule plan.rsf --freeze "")
expect_status(64 "--freeze takes a whole number" reschedule plan.rsf --freeze 0x10)
foreach(speed 1=2.5 1= 1=5=6 =5)
  expect_status(64 "--speed takes MACHINE=SPEED" reschedule plan.rsf --freeze 10 --speed ${speed})
endforeach()
expect_status(64 "--speed 1=2000: The value of the speed field is out of the range!"
              reschedule plan.rsf --freeze 10 --speed 1=2000)
expect_status(64 "--calendar-add takes MACHINE=START-END with START in [0 - 32000] and END in [1 - 32000]"
              reschedule plan.rsf --freeze 10 --calendar-add 1=0-32001)

# --- Schedule files are read as strictly as problem files.
file(READ ${work}/best.sch schedule_text)
string(REPLACE "\n3|" "\n3|+" signed "${schedule_text}")
file(WRITE ${work}/signed.sch "${signed}")
expect_status(2 "illegal character: +" evaluate p.sif signed.sch)
file(WRITE ${work}/trailing.sch "${schedule_text}9|1\n")
expect_status(2 "unknown line identifier 9" evaluate p.sif trailing.sch)
