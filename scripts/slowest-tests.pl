#!/usr/bin/env perl
# Prints the slowest tests of one pass of the test command, each with its time bound, and the
# slowest cases inside them, so that a test creeping towards its bound shows in the log before it
# fails. A test or a case past a third of its bound is marked: on a machine twice as busy it would
# be near its end.
#
#   perl scripts/slowest-tests.pl --pass NAME --build DIR --default-timeout SECONDS
#        [--junit FILE]... [--cases DIR] [--count N]
#
#   --junit  what CTest wrote with --output-junit: each test's time
#   --build  the build tree, whose CTest listing gives each test's own bound (its TIMEOUT), where
#            it has one beside the run's default
#   --cases  the folder of the case times the test main writes when QVF_CASE_TIMES names it: one
#            file per process, a line "<suite>.<case><TAB><milliseconds>" per case, so that the
#            cases of a process running many (a shard, a whole binary) show too
use strict;
use warnings;

use Getopt::Long;
use JSON::PP;

my ($pass, $build, $defaultTimeout, $casesDir, @junits) = ('', '', 0, '');
my $count = 10;
GetOptions ('pass=s' => \$pass, 'build=s' => \$build, 'default-timeout=i' => \$defaultTimeout,
            'junit=s' => \@junits, 'cases=s' => \$casesDir, 'count=i' => \$count)
    or die "slowest-tests: unknown option\n";

# Each test's bound: its own TIMEOUT, else the run's.
my %bound;
if ($build ne '')
{
    open (my $listing, '-|', 'ctest', '--test-dir', $build, '-N', '--show-only=json-v1') or die "slowest-tests: ctest: $!\n";
    my $json = do { local $/; <$listing> };
    close $listing;

    for my $test (@{ decode_json ($json)->{tests} // [] })
    {
        my ($timeout) = map { $_->{value} } grep { $_->{name} eq 'TIMEOUT' } @{ $test->{properties} // [] };
        $bound{$test->{name}} = $timeout // $defaultTimeout;
    }
}

# The tests run, with their times.
my @tests;
for my $junit (@junits)
{
    next unless -f $junit;
    open (my $in, '<', $junit) or die "slowest-tests: $junit: $!\n";

    while (my $line = <$in>)
    {
        next unless $line =~ /<testcase name="([^"]*)"[^>]*\btime="([0-9.eE+-]+)"/;
        push @tests, { name => $1, seconds => $2 + 0 };
    }
}

sub share
{
    my ($seconds, $limit) = @_;
    return '' unless $limit;
    my $text = sprintf ' %3.0f%% of %d s', 100 * $seconds / $limit, $limit;
    return $seconds > $limit / 3 ? "$text, past a third of its bound" : $text;
}

print "--- The slowest tests of the pass \"$pass\" (time, and its share of the test's bound):\n";
my @slowest = (sort { $b->{seconds} <=> $a->{seconds} } @tests)[0 .. ($count < @tests ? $count : @tests) - 1];
printf "  %8.1f s%s  %s\n", $_->{seconds}, share ($_->{seconds}, $bound{$_->{name}} // $defaultTimeout), $_->{name} for @slowest;

exit 0 if $casesDir eq '' || ! -d $casesDir;

# The cases, from every process's file ("<binary>[.shard<index>]-<process id>.tsv"), each under
# the test that ran it: its shard, the test of its own name, or the run of its whole binary.
my @cases;
opendir (my $dir, $casesDir) or die "slowest-tests: $casesDir: $!\n";
for my $file (grep { /\.tsv$/ } readdir $dir)
{
    my ($process) = $file =~ /^(.*)-\d+\.tsv$/ or next;
    open (my $in, '<', "$casesDir/$file") or next;
    my @lines = map { chomp; [split /\t/] } grep { /\t/ } <$in>;

    for (@lines)
    {
        my ($name, $ms) = @$_;
        my $test = exists $bound{$process} ? $process
                 : @lines == 1 && exists $bound{$name} ? $name
                 : "$process.everyCasePassesInOneProcessInAnyOrder";
        push @cases, { name => $name, seconds => $ms / 1000, test => $test };
    }
}
closedir $dir;

print "--- The slowest cases of the pass \"$pass\" (time, its share of the bound of the test that ran it):\n";
@slowest = (sort { $b->{seconds} <=> $a->{seconds} } @cases)[0 .. ($count < @cases ? $count : @cases) - 1];
for (@slowest)
{
    my $in = $_->{test} eq $_->{name} ? '' : " (in $_->{test})";
    printf "  %8.1f s%s  %s%s\n", $_->{seconds}, share ($_->{seconds}, $bound{$_->{test}} // $defaultTimeout), $_->{name}, $in;
}
